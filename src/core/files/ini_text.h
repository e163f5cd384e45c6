#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirvel {

// Private-profile rules on the bytes of an INI file, without touching the
// disk: section and key names match without regard to ASCII case, the first
// matching section and the first matching key in it count, blanks around
// names and values are dropped, and so are matching single or double quotes
// around a whole value. A UTF-8 byte-order mark at the start is skipped.
inline constexpr std::size_t kIniValueLimit = 2047;

// The stored value cut to kIniValueLimit bytes, or nothing when the section
// or key is missing.
std::optional<std::string> iniRead(std::string_view file, std::string_view section,
                                   std::string_view key);

// The file with the key's value replaced in place; every other line keeps its
// bytes. A missing key is added after the last entry of its section, a
// missing section at the end. New lines take the file's line ending (LF for
// a file without one). Line breaks inside the value are dropped so that a
// value can never spill into lines of its own.
// Every value of a file as iniRead finds it, from one pass over the file:
// for a handler that reads many keys of a large file.
class IniValues {
public:
    explicit IniValues(std::string_view file);
    std::optional<std::string> find(std::string_view section, std::string_view key) const;

private:
    // Names in ASCII lower case; the first section of a name, the first key
    // of a name in it.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections_;
};

std::string iniWrite(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view value);

} // namespace mirvel
