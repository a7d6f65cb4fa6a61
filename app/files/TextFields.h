// Fixed-width Windows-1251 text fields of the data-file header, over the checked byte reader
// and writer.
#pragma once

#include <QString>

#include <cstdint>

#include "files/ByteIO.h"
#include "text/Cp1251.h"

namespace files {

// All width bytes of a field, decoded, padding included; empty when out of range.
inline QString fieldText(ByteReader& r, std::int64_t offset, int width)
{
    const std::uint8_t* p = r.bytes(offset, width);
    return p ? vb::fromCp1251(reinterpret_cast<const char*>(p), static_cast<std::size_t>(width)) : QString();
}

// The text cut or padded with blanks to width bytes.
inline void putFieldText(ByteWriter& w, std::int64_t offset, int width, const QString& text)
{
    const QByteArray bytes = vb::fixedField(text, width);
    if (bytes.size() != width) {
        // Keeps the field's width even if the text layer hands back something else.
        QByteArray padded = bytes.left(width);
        padded.append(QByteArray(width - padded.size(), ' '));
        w.bytes(offset, reinterpret_cast<const std::uint8_t*>(padded.constData()), width);
        return;
    }
    w.bytes(offset, reinterpret_cast<const std::uint8_t*>(bytes.constData()), width);
}

// The text without the blanks at both ends (other white space stays, as the stored text has it).
inline QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' ')) ++b;
    while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

}  // namespace files
