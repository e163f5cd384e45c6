// A write into any file changes the written key to the new value and leaves
// every other key reading as before; reading all values in one pass agrees
// with reading them one by one.
//
// Input: a byte choosing the section, one choosing the key, the length of the
// value, the value, and the rest is the file.

#include "check.h"
#include "files/ini_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace mirvel;

// Names as the program writes them, and case variants that must match them.
constexpr std::string_view kSections[] = {"access", "prefs", "save", "PREFS"};
constexpr std::string_view kKeys[] = {"school", "user", "pwd", "class", "int",
                                      "theme",  "auto", "F5",  "INT"};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// What a read gives back after writing `value`.
std::string asRead(std::string_view value) {
    std::string s;
    for (char c : value)
        if (c != '\r' && c != '\n')
            s += c;
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    s.erase(0, first);
    s.erase(s.find_last_not_of(" \t") + 1);
    if (s.size() >= 2 && s.front() == s.back() && (s.front() == '"' || s.front() == '\''))
        s = s.substr(1, s.size() - 2);
    return s.substr(0, kIniValueLimit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::string_view section = kSections[data[0] % std::size(kSections)];
    const std::string_view key = kKeys[data[1] % std::size(kKeys)];
    const std::size_t valueSize = std::min<std::size_t>(data[2], size - 3);
    const std::string_view value(reinterpret_cast<const char*>(data) + 3, valueSize);
    const std::string_view file(reinterpret_cast<const char*>(data) + 3 + valueSize,
                                size - 3 - valueSize);

    // The one-pass reading of a whole file finds what the single reads find.
    const IniValues values(file);
    for (std::string_view s : kSections)
        for (std::string_view k : kKeys)
            MIRVEL_FUZZ_CHECK(values.find(s, k) == iniRead(file, s, k));

    const std::string written = iniWrite(file, section, key, value);
    for (std::string_view s : kSections) {
        for (std::string_view k : kKeys) {
            if (sameName(s, section) && sameName(k, key))
                MIRVEL_FUZZ_CHECK(iniRead(written, s, k) == asRead(value));
            else
                MIRVEL_FUZZ_CHECK(iniRead(written, s, k) == iniRead(file, s, k));
        }
    }
    return 0;
}
