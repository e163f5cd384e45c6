#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The program's own files in its per-user folders (the kept plan, the
// password key). The folder they are in may lie in a place other users can
// write to (a shared cache folder), so nothing there is trusted that the
// user did not make: links are never followed, and the folder must be the
// user's own and closed to others.

// Makes the folder (and those above it) where missing; true when it is a
// real folder of this user's that no one else may write to. A folder of
// ours that others may write to is closed to them first.
bool ownFolderReady(const std::filesystem::path& folder);

// The file's bytes, as readFileBytes gives them, from an own folder only
// and never through a link: a link in its place is removed and counts as
// no file, and so does any file in a folder that is not the user's own.
std::optional<std::string> readOwnFile(const std::filesystem::path& path, std::size_t limit);

// Replaces the file in its own folder, made ready first; a link in its
// place is replaced, never followed. False when it could not be written.
// The bytes come in parts, one after the other.
bool writeOwnFile(const std::filesystem::path& path, std::initializer_list<std::string_view> parts);

} // namespace mirvel
