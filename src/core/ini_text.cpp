#include "ini_text.h"

#include <vector>

namespace mirvel {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct Line {
    std::size_t begin; // offset of the first byte
    std::size_t end;   // offset of the line break (or of the end of the file)
    std::size_t next;  // offset of the next line
};

std::vector<Line> splitLines(std::string_view file) {
    std::vector<Line> lines;
    // An editor's UTF-8 byte-order mark is not part of the first line; a
    // write keeps it where it is.
    std::size_t pos = file.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    while (pos < file.size()) {
        std::size_t end = file.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back({pos, file.size(), file.size()});
            break;
        }
        std::size_t next = end + 1;
        if (file[end] == '\r' && next < file.size() && file[next] == '\n')
            ++next;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The section name of a header line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> entryOf(std::string_view line) {
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Entry{trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

struct Location {
    bool sectionFound = false;
    std::size_t keyLine = 0; // index of the key's line, when found
    bool keyFound = false;
    std::size_t insertAt = 0; // byte offset where a new key line goes
    bool insertNeedsBreak = false;
};

Location locate(std::string_view file, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    Location loc;
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        auto name = sectionName(file.substr(lines[i].begin, lines[i].end - lines[i].begin));
        if (name && equalNoCase(*name, section))
            break;
    }
    if (i == lines.size())
        return loc;
    loc.sectionFound = true;
    std::size_t lastContent = i;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
        std::string_view text = file.substr(lines[j].begin, lines[j].end - lines[j].begin);
        if (sectionName(text))
            break;
        if (!trim(text).empty())
            lastContent = j;
        auto entry = entryOf(text);
        if (entry && equalNoCase(entry->key, key)) {
            loc.keyFound = true;
            loc.keyLine = j;
            return loc;
        }
    }
    loc.insertAt = lines[lastContent].next;
    loc.insertNeedsBreak = lines[lastContent].next == lines[lastContent].end;
    return loc;
}

std::string_view lineBreakOf(std::string_view file) {
    std::size_t pos = file.find_first_of("\r\n");
    if (pos == std::string_view::npos)
        return "\n";
    if (file[pos] == '\r')
        return pos + 1 < file.size() && file[pos + 1] == '\n' ? "\r\n" : "\r";
    return "\n";
}

std::string withoutLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

} // namespace

std::optional<std::string> iniRead(std::string_view file, std::string_view section,
                                   std::string_view key) {
    auto lines = splitLines(file);
    Location loc = locate(file, lines, section, key);
    if (!loc.keyFound)
        return std::nullopt;
    const Line& line = lines[loc.keyLine];
    std::string_view value = entryOf(file.substr(line.begin, line.end - line.begin))->value;
    // As the platform's profile reader: matching quotes around the whole
    // value are not part of it.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kIniValueLimit));
}

std::string iniWrite(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view value) {
    const std::string_view br = lineBreakOf(file);
    const std::string entry = withoutLineBreaks(key) + "=" + withoutLineBreaks(value);
    auto lines = splitLines(file);
    Location loc = locate(file, lines, section, key);
    std::string out;
    out.reserve(file.size() + entry.size() + section.size() + 8);
    if (loc.keyFound) {
        const Line& line = lines[loc.keyLine];
        out.append(file.substr(0, line.begin));
        out.append(entry);
        out.append(file.substr(line.end));
    } else if (loc.sectionFound) {
        out.append(file.substr(0, loc.insertAt));
        if (loc.insertNeedsBreak)
            out.append(br);
        out.append(entry);
        out.append(br);
        out.append(file.substr(loc.insertAt));
    } else {
        out.append(file);
        if (!file.empty() && file != kUtf8ByteOrderMark && file.back() != '\n' &&
            file.back() != '\r')
            out.append(br);
        out.append("[");
        out.append(withoutLineBreaks(section));
        out.append("]");
        out.append(br);
        out.append(entry);
        out.append(br);
    }
    return out;
}

} // namespace mirvel
