#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mirvel {

// The program keeps texts as bytes, as files and the plan service give them.
// For display they are read as UTF-8 when they are valid UTF-8, else as the
// single-byte Western code page.
QString fromBytes(std::string_view bytes);
std::string toBytes(const QString& text);

} // namespace mirvel
