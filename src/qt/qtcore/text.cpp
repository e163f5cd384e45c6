/*
 * Converts between stored bytes and QString; toBytes() writes UTF-8, so text read as Latin-1 comes
 * back as different bytes.
 */
#include "qtcore/text.h"

#include "text/encoding.h"

namespace mirvel {

QString fromBytes(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), size);
    return QString::fromLatin1(bytes.data(), size);
}

std::string toBytes(const QString& text) {
    return text.toStdString();
}

} // namespace mirvel
