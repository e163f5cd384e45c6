#include "files/ini_text.h"

#include "text/encoding.h"

namespace mirvel {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct Line {
    std::size_t begin; // offset of the first byte
    std::size_t end;   // offset of the line break (or of the end of the file)
    std::size_t next;  // offset of the next line
};

// The line that starts at `pos`. An editor's UTF-8 byte-order mark is not
// part of the first line; a write keeps it where it is.
Line lineAt(std::string_view file, std::size_t pos) {
    if (pos == 0 && file.starts_with(kUtf8ByteOrderMark))
        pos = kUtf8ByteOrderMark.size();
    std::size_t end = file.find_first_of("\r\n", pos);
    if (end == std::string_view::npos)
        return {pos, file.size(), file.size()};
    std::size_t next = end + 1;
    if (file[end] == '\r' && next < file.size() && file[next] == '\n')
        ++next;
    return {pos, end, next};
}

std::string_view textOf(std::string_view file, const Line& line) {
    return file.substr(line.begin, line.end - line.begin);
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
    bool keyFound = false;
    Line keyLine{};           // the key's line, when found
    std::size_t insertAt = 0; // byte offset where a new key line goes
    bool insertNeedsBreak = false;
};

// One pass over the lines, none of them kept: a file of millions of blank
// lines costs no more memory than a short one.
Location locate(std::string_view file, std::string_view section, std::string_view key) {
    Location loc;
    std::size_t pos = 0;
    Line line{};
    while (pos < file.size()) {
        line = lineAt(file, pos);
        auto name = sectionName(textOf(file, line));
        if (name && equalNoCase(*name, section)) {
            loc.sectionFound = true;
            break;
        }
        pos = line.next;
    }
    if (!loc.sectionFound)
        return loc;
    Line lastContent = line;
    for (pos = line.next; pos < file.size(); pos = line.next) {
        line = lineAt(file, pos);
        std::string_view text = textOf(file, line);
        if (sectionName(text))
            break;
        if (!trim(text).empty())
            lastContent = line;
        auto entry = entryOf(text);
        if (entry && equalNoCase(entry->key, key)) {
            loc.keyFound = true;
            loc.keyLine = line;
            return loc;
        }
    }
    loc.insertAt = lastContent.next;
    loc.insertNeedsBreak = lastContent.next == lastContent.end;
    return loc;
}

// As the platform's profile reader: matching quotes around the whole value
// are not part of it, and a long value is cut.
std::string valueAsRead(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kIniValueLimit));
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
    Location loc = locate(file, section, key);
    if (!loc.keyFound)
        return std::nullopt;
    return valueAsRead(entryOf(textOf(file, loc.keyLine))->value);
}

IniValues::IniValues(std::string_view file) {
    std::unordered_map<std::string, std::string>* current = nullptr;
    for (std::size_t pos = 0; pos < file.size();) {
        const Line line = lineAt(file, pos);
        pos = line.next;
        const std::string_view text = textOf(file, line);
        if (auto name = sectionName(text)) {
            // Only the first section of a name counts.
            auto [it, added] = sections_.try_emplace(asciiLower(*name));
            current = added ? &it->second : nullptr;
        } else if (auto entry = entryOf(text); entry && current) {
            current->try_emplace(asciiLower(entry->key), valueAsRead(entry->value));
        }
    }
}

std::optional<std::string> IniValues::find(std::string_view section, std::string_view key) const {
    auto s = sections_.find(asciiLower(section));
    if (s == sections_.end())
        return std::nullopt;
    auto k = s->second.find(asciiLower(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

std::string iniWrite(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view value) {
    const std::string_view br = lineBreakOf(file);
    const std::string entry = withoutLineBreaks(key) + "=" + withoutLineBreaks(value);
    Location loc = locate(file, section, key);
    std::string out;
    out.reserve(file.size() + entry.size() + section.size() + 8);
    if (loc.keyFound) {
        out.append(file.substr(0, loc.keyLine.begin));
        out.append(entry);
        out.append(file.substr(loc.keyLine.end));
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
