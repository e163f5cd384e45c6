#pragma once

#include <string>
#include <string_view>

namespace mirvel {

// Whether the bytes are well-formed UTF-8 (plain ASCII is). Pages and files
// come in UTF-8 or in the single-byte Western code page; this tells them apart.
bool isValidUtf8(std::string_view bytes);

// The code point in UTF-8, after `out`.
void appendUtf8(std::string& out, char32_t codePoint);
// U+FFFD, which stands for what cannot be read or shown.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The text with ASCII capitals made small; other bytes stay as they are.
std::string asciiLower(std::string_view text);

// The bytes in UTF-8: as they are when they are UTF-8 already, else read as
// the Western code page (windows-1252), as the plan view reads them.
std::string asUtf8(std::string_view bytes);

// The text in the Western code page (windows-1252): UTF-8 text written back
// to a file that is in that code page. A character it lacks becomes "?";
// bytes that are not UTF-8 are taken to be in that code page already.
std::string utf8AsWestern(std::string_view text);

// The code page a page says it is in.
enum class Charset { Undeclared, Utf8, Western };
// What the answer declares: the charset of its Content-Type, else that of a
// <meta> in the page's head (what the caller takes for the head, at most its
// first 64 KB). The single-byte Western names (windows-1252, ISO-8859-1,
// Latin-1, ASCII) are read as windows-1252, as browsers do; other names as
// undeclared.
Charset declaredCharset(std::string_view contentType, std::string_view head);
// The bytes in UTF-8 as declared: invalid UTF-8 sequences become U+FFFD in a
// UTF-8 page, a Western page is read as windows-1252 even where its bytes
// happen to be valid UTF-8; undeclared, as asUtf8 guesses.
std::string asUtf8(std::string_view bytes, Charset charset);

// The text with "&", "<", ">" and '"' written as entities, for HTML and for
// the markup of desktop notifications.
std::string escapedHtml(std::string_view text);

} // namespace mirvel
