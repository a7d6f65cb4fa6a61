// Windows-1251 text, the single-byte Cyrillic code page of the data files and the library's
// text buffers. Qt carries no codec for it, so the upper half is our own 128-entry table.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace vb {

// Bytes of a text in Windows-1251. Characters the code page lacks become '?'.
QByteArray toCp1251(const QString& text);

// Text of Windows-1251 bytes. Every byte value maps to a character (0x98, unassigned in the
// code page, reads as U+0098, so any bytes survive a decode and encode). NUL bytes become
// U+0000; nothing stops the decoding.
QString fromCp1251(const QByteArray& bytes);
QString fromCp1251(const char* data, std::size_t size);

// A fixed-width text field of a file record: the text in Windows-1251, cut to `width` bytes
// or padded with blanks up to it.
QByteArray fixedField(const QString& text, int width);

// Writes fixedField(text, width) into dest (exactly `width` bytes).
void writeFixedField(char* dest, int width, const QString& text);

// The text of a fixed-width field as stored: all `width` bytes decoded, nothing trimmed
// (a field read back keeps its padding, as the classic fixed-length strings do).
QString readFixedField(const char* src, int width);

// A field's text without its padding: trailing blanks and NUL bytes removed.
QString trimField(const QString& field);

// The text a fixed-width field of `width` bytes keeps of it, read back without padding:
// characters the code page lacks become '?', the text is cut to width characters, and
// trailing blanks go. What an edit stores is then exactly what the data file will hold.
QString fitField(const QString& text, int width);

}  // namespace vb
