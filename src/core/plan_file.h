#pragma once

#include <filesystem>
#include <string_view>

namespace mirvel {

// Creates or empties the file and writes the bytes exactly. Throws
// std::runtime_error with the file layer's messages: "Datei "<full path>"
// kann nicht erstellt werden. <reason>" or "Stream-Schreibfehler".
void writePlanFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace mirvel
