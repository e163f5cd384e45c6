/*
 * Tells UTF-8 from windows-1252 bytes and converts between the two. `sequenceAt` decides what
 * counts as a well-formed sequence: the validity check and the repairing `asUtf8` both step
 * through the bytes by it. For a page, the `Charset` that `declaredCharset` finds in the header or
 * the markup is the argument for the two-argument `asUtf8`, which falls back to guessing when
 * nothing usable is declared. One table, `kWesternHigh`, serves both directions: indexed when
 * reading, searched when writing back. Nothing is kept between calls.
 */
#include "text/encoding.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

namespace mirvel {

namespace {

// The length of the well-formed UTF-8 sequence at p; 0 when there is none.
int sequenceAt(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    if (c < 0x80)
        return 1;
    int extra;
    unsigned min;
    unsigned cp;
    // The lead byte gives the number of continuation bytes, the smallest code point that needs
    // such a length, and the top bits of the code point. A stray continuation byte (0x80 to 0xBF)
    // matches no branch and yields 0.
    if ((c & 0xE0) == 0xC0) {
        extra = 1, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    // The sequence needs `extra` + 1 bytes, so one cut off by the end is refused before anything
    // past `end` is read.
    if (end - p <= extra)
        return 0;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Six bits come from each continuation byte: C3 A9 starts with 3 and gives (3 << 6) | 0x29
        // = 0xE9.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), surrogates, and values past
    // Unicode's end, which also covers the leads F5 to F7 that passed the mask above.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

// 0x80 to 0x9F differ from Latin-1; the five unassigned bytes stay the
// control characters of the same number, as browsers read them.
constexpr char16_t kWesternHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Any input succeeds, since each byte has a character: 0x80 becomes U+20AC through the table,
// while 0xE9 is its own code point.
std::string westernAsUtf8(std::string_view bytes) {
    const auto& kHigh = kWesternHigh;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes)
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
    return out;
}

Charset charsetNamed(std::string_view name) {
    const std::string n = asciiLower(name);
    if (n == "utf-8" || n == "utf8")
        return Charset::Utf8;
    for (const char* western : {"windows-1252", "cp1252", "iso-8859-1", "iso8859-1", "latin1", "l1",
                                "us-ascii", "ascii", "iso-8859-15", "latin-1"})
        if (n == western)
            return Charset::Western;
    return Charset::Undeclared;
}

// The value after the first "charset=" in the text, blanks and quotes
// around it dropped.
std::optional<Charset> charsetIn(std::string_view lowered) {
    // Only the first "charset" is looked at; without a "=" after it the text counts as having
    // none.
    const std::size_t at = lowered.find("charset");
    if (at == std::string_view::npos)
        return std::nullopt;
    std::size_t i = at + 7;
    while (i < lowered.size() && (lowered[i] == ' ' || lowered[i] == '\t'))
        ++i;
    if (i >= lowered.size() || lowered[i] != '=')
        return std::nullopt;
    ++i;
    while (i < lowered.size() && (lowered[i] == ' ' || lowered[i] == '"' || lowered[i] == '\''))
        ++i;
    std::size_t end = i;
    // The cast matters: `isalnum` is undefined for the negative values a plain char may hold.
    while (end < lowered.size() && (std::isalnum(static_cast<unsigned char>(lowered[end])) ||
                                    lowered[end] == '-' || lowered[end] == '_'))
        ++end;
    // An unknown or empty name comes back as `Undeclared`, not as nullopt. `declaredCharset`
    // relies on the difference to tell a useless declaration from none.
    return charsetNamed(lowered.substr(i, end - i));
}

} // namespace

// Expects a code point of at most 0x10FFFF and does not check it. U+20AC takes the third branch:
// 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, so E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    // Jumps from sequence to sequence and stops at the first bad one; empty input is valid.
    while (p < end) {
        const int n = sequenceAt(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

Charset declaredCharset(std::string_view contentType, std::string_view head) {
    // The Content-Type wins only with a name `charsetNamed` knows; with an unknown one the markup
    // is still asked.
    if (auto declared = charsetIn(asciiLower(contentType));
        declared && *declared != Charset::Undeclared)
        return *declared;
    const std::string lowered = asciiLower(head.substr(0, std::size_t(64) << 10));
    // The first <meta> with a "charset=" decides, even if its name is unknown: the result is then
    // `Undeclared` and later tags are not tried. Tags without one are passed over.
    for (std::size_t meta = lowered.find("<meta"); meta != std::string::npos;
         meta = lowered.find("<meta", meta + 5)) {
        // A tag left open, perhaps by the 64 KB cut, is searched up to the end of the text.
        const std::size_t close = lowered.find('>', meta);
        if (auto declared = charsetIn(std::string_view(lowered).substr(
                meta, close == std::string::npos ? std::string::npos : close - meta)))
            return *declared;
    }
    return Charset::Undeclared;
}

std::string asUtf8(std::string_view bytes, Charset charset) {
    if (charset == Charset::Western)
        return westernAsUtf8(bytes);
    // Valid bytes are copied unchanged by the one-argument form, so the loop below runs only for
    // text declared UTF-8 that has at least one bad sequence.
    if (charset == Charset::Undeclared || isValidUtf8(bytes))
        return asUtf8(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const int n = sequenceAt(p, end);
        // One replacement for each byte that starts no sequence, then a new try at the next byte,
        // so good text after the damage survives: E2 82 41 gives two U+FFFD and "A".
        if (n == 0) {
            out += kReplacementCharacter;
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p), std::size_t(n));
        p += n;
    }
    return out;
}

// Independent of the locale and keeps the length, so positions in the result hold for the original
// too.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string utf8AsWestern(std::string_view text) {
    if (!isValidUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // These short tests suffice because the whole text was validated above; on unchecked bytes
        // the reads at `i + k` could pass the end.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves the payload bits of the lead: for length 3, 0xFF >> 4 = 0x0F, so E2
        // gives 2.
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (code < 0x100) {
            // As the text was read: a byte of 0x80 to 0x9F came as the
            // control character of its number.
            out += char(code);
            continue;
        }
        // The place in the table is the byte less 0x80: U+20AC is entry 0 and becomes 0x80, U+2122
        // is entry 25 and becomes 0x99.
        const auto* high = std::find(std::begin(kWesternHigh), std::end(kWesternHigh), code);
        out +=
            high != std::end(kWesternHigh) ? char(0x80 + (high - std::begin(kWesternHigh))) : '?';
    }
    return out;
}

std::string asUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return westernAsUtf8(bytes);
}

std::string escapedHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is looked at once, so the "&" of an entity just written is not escaped
    // again. An apostrophe passes unchanged.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace mirvel
