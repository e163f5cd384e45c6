#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// Stored passwords begin with this marker; anything else is a plain password
// from an older file and is used as it is.
inline constexpr std::string_view kProtectedMarker = "{mirvel-sealed}";

// The per-user key file: $XDG_DATA_HOME/mirvel/password.key, else
// ~/.local/share/mirvel/password.key.
std::filesystem::path passwordKeyPath();

// The marker followed by the base64 text of nonce and sealed bytes. The key
// is the key file's random bytes mixed with the machine id, so the value only
// opens for the same user on the same machine. A missing key file is created
// (mode 0600); when that fails, throws "In <path> kann nicht geschrieben
// werden". The empty password stays empty.
std::string protectPassword(std::string_view password);

// The password of a stored value: a protected one decrypted, or nothing
// when it does not open; a plain one unchanged.
std::optional<std::string> revealPassword(std::string_view stored);

} // namespace mirvel
