/*
 * Checks the conversions between QString and single-byte Cyrillic text: first every byte in both
 * directions, then hand-written letters, then the fixed-width fields built on the same bytes. The
 * field test writes a text into the middle of a record, reads it back with its blanks and trims
 * it. fitField is held to the bytes that fixedField would store.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "QtPrinters.h"
#include "text/Cp1251.h"

using namespace vb;

// The whole byte range against Python's own cp1251 codec (the one byte it leaves unassigned,
// 0x98, we read as U+0098 so that any bytes survive a round trip).
TEST(Cp1251, MatchesPythonsCodecOverAllBytes)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 not installed";
    QProcess p;
    // errors='replace' turns the unassigned byte into U+FFFD instead of raising, so the list still
    // has 256 entries and entry b belongs to byte b.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys\n"
                                    "t = bytes(range(256)).decode('cp1251', errors='replace')\n"
                                    "sys.stdout.write(' '.join('%04X' % ord(c) for c in t))\n")});
    ASSERT_TRUE(p.waitForFinished(300000));
    const QStringList codes = QString::fromLatin1(p.readAllStandardOutput()).split(u' ');
    ASSERT_EQ(codes.size(), 256);

    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    const QString decoded = fromCp1251(all);
    ASSERT_EQ(decoded.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // Python's entry for 0x98 reads FFFD here, so this byte needs its own expected value.
        const uint expected = b == 0x98 ? 0x98u : codes[b].toUInt(nullptr, 16);
        EXPECT_EQ(decoded[b].unicode(), expected) << "byte " << b;
    }
    EXPECT_EQ(toCp1251(decoded), all);
}

TEST(Cp1251, KnownLettersAndUnmappableCharacters)
{
    EXPECT_EQ(toCp1251(QStringLiteral("АБВ абв Ёё №")),
              QByteArray("\xC0\xC1\xC2 \xE0\xE1\xE2 \xA8\xB8 \xB9"));
    EXPECT_EQ(toCp1251(QStringLiteral("Ωx€")), QByteArray("?x\x88"));
    EXPECT_EQ(fromCp1251(QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")), QStringLiteral("Привет"));
    // The array has no terminator. The length 3 is passed along, so the NUL in the middle is kept
    // as a character.
    const char withNul[] = {'a', '\0', 'b'};
    EXPECT_EQ(fromCp1251(withNul, 3), QString::fromUtf16(u"a\0b", 3));
}

TEST(Cp1251, FixedWidthFieldsArePaddedCutAndReadBackWithTheirPadding)
{
    EXPECT_EQ(fixedField(QStringLiteral("ГЭС"), 6), QByteArray("\xC3\xDD\xD1   "));
    EXPECT_EQ(fixedField(QStringLiteral("Красноярская"), 4), QByteArray("\xCA\xF0\xE0\xF1"));
    EXPECT_EQ(fixedField(QStringLiteral("x"), 0), QByteArray());

    char record[10];
    // The filler shows which bytes are touched: offset 2 and width 5 change bytes 2 to 6, three
    // letters and two blanks, with no terminator after them.
    std::fill(std::begin(record), std::end(record), '#');
    writeFixedField(record + 2, 5, QStringLiteral("Ток"));
    EXPECT_EQ(QByteArray(record, 10), QByteArray("##\xD2\xEE\xEA  ###"));
    EXPECT_EQ(readFixedField(record + 2, 5), QStringLiteral("Ток  "));
    EXPECT_EQ(trimField(readFixedField(record + 2, 5)), QStringLiteral("Ток"));
    EXPECT_EQ(trimField(QString::fromUtf16(u"ab \0\0 ", 6)), QStringLiteral("ab"));
    EXPECT_EQ(trimField(QStringLiteral(" a b ")), QStringLiteral(" a b"));

    // What an edit keeps of a text so that the field holds it exactly.
    EXPECT_EQ(fitField(QStringLiteral("Статор 1 стык"), 8), QStringLiteral("Статор 1"));
    EXPECT_EQ(fitField(QStringLiteral("ВБ\u20AC\u4E2D"), 25), QStringLiteral("ВБ\u20AC?"));  // € is in it
    EXPECT_EQ(fitField(QStringLiteral("ab  "), 25), QStringLiteral("ab"));
    EXPECT_EQ(toCp1251(fitField(QStringLiteral("\u03A9mega"), 3)), fixedField(QStringLiteral("\u03A9mega"), 3));
}
