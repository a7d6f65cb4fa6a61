/*
 * Converts between Qt strings and Windows-1251 bytes, and builds the fixed-width record fields on
 * top of that. One table serves both directions: decoding indexes it by byte, encoding looks up a
 * hash made from it. Each UTF-16 unit becomes exactly one byte and each byte one unit, so lengths
 * in characters and in bytes agree, and the field functions rely on this when they cut and pad.
 */
#include "text/Cp1251.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace vb {

namespace {

// Characters of the bytes 0x80..0xFF. 0x98, which the code page leaves unassigned, maps to
// U+0098 so that every byte survives a decode and encode unchanged.
// clang-format off
const char16_t kUpper[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

const QHash<char16_t, char>& reverseTable()
{
    // Built on the first call and only read afterwards; C++ makes the initialisation of a local
    // static thread-safe.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 128; ++i) t.insert(kUpper[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

}  // namespace

QByteArray toCp1251(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const auto& rev = reverseTable();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            out.push_back(static_cast<char>(u));
        else
            out.push_back(rev.value(u, '?'));
    }
    return out;
}

QString fromCp1251(const QByteArray& bytes)
{
    return fromCp1251(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString fromCp1251(const char* data, std::size_t size)
{
    QString out(static_cast<qsizetype>(size), Qt::Uninitialized);
    QChar* dst = out.data();
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        // Bytes below 0x80 are ASCII and keep their value; 0xC0 reads kUpper[64], U+0410.
        dst[i] = QChar(b < 0x80 ? char16_t(b) : kUpper[b - 0x80]);
    }
    return out;
}

QByteArray fixedField(const QString& text, int width)
{
    if (width <= 0) return {};
    // Cutting before encoding is enough because one unit gives one byte. The resize therefore only
    // ever pads: "Аб" at width 4 becomes C0 E1 20 20.
    QByteArray out = toCp1251(text.left(width));
    out.resize(width, ' ');
    return out;
}

void writeFixedField(char* dest, int width, const QString& text)
{
    if (width <= 0) return;
    const QByteArray field = fixedField(text, width);
    // No terminating NUL is written, so neighbouring fields of a record stay untouched; dest must
    // have room for width bytes.
    std::memcpy(dest, field.constData(), static_cast<std::size_t>(width));
}

QString readFixedField(const char* src, int width)
{
    return width > 0 ? fromCp1251(src, static_cast<std::size_t>(width)) : QString();
}

QString trimField(const QString& field)
{
    // Only the end is trimmed; leading blanks and NULs inside the text stay.
    qsizetype n = field.size();
    while (n > 0 && (field[n - 1] == u' ' || field[n - 1] == u'\0')) --n;
    return field.left(n);
}

QString fitField(const QString& text, int width)
{
    return trimField(fromCp1251(fixedField(text, width)));
}

}  // namespace vb
