// "Копировать значения": the clipboard text byte for byte, its value formula by channel type,
// and what a cancel keeps.
#include <QClipboard>
#include <algorithm>
#include <QDateTime>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include "EditsFixture.h"
#include "mainwin/ValueCopy.h"
#include "model/frmWait.h"
#include "text/DateTime.h"

using namespace editstest;

namespace {

// Checks the text that CopyData() puts on the clipboard, from its heading to the last value line,
// and the functions in mainwin that build it. smallRecord() sets up a record small enough to write
// the expected text out in full, and copied() runs the edit and reads the clipboard back. The
// cancel test calls BuildValueCopy() directly with a callback for each block, then repeats the
// cancel through the wait window's button.
class ValueCopy : public EditsFixture {
protected:
    // Channels 2 and 5 with codes (8, 14), (-3, 2), (0, 3); a full heading.
    void smallRecord()
    {
        record(3, {2, 5}, 1000, nullptr);
        setCodes(2, {8, -3, 0});
        setCodes(5, {14, 2, 3});
        g().StationName = QStringLiteral("ГЭС-1");
        g().UnitNumber = 3;
        g().ModeText = QStringLiteral("Холостой ход");
        g().DateTimeRecord = vb::toOleDate(QDateTime(QDate(2026, 3, 1), QTime(12, 30, 0)));
        g().FreqRotorText = QStringLiteral("150 об/мин");
        // Index 4 is channel 5. It gets its own range, zero, offset and sensitivity so that each
        // term of the value formula counts, while channel 2 shows the plain code x 1.25.
        g().ChannelType[4] = 6;
        g().ChannelSens[4] = 3;
        g().ChannelZero[4] = 2;
        g().ChannelGain[4] = 1;
        g().ChannelOffset[4] = 0.5f;
        g().ChannelPlace[1] = QStringLiteral("Подпятник");
        g().ChannelPlace[4] = QStringLiteral("Крышка");
        g().ChannelDirection[1] = QStringLiteral("+X");
        g().ChannelDirection[4] = QStringLiteral("-Y");
    }
    static QString heading()
    {
        return QStringLiteral("Quandrell v1.20.630\r\nСтанция: ГЭС-1\r\nГидроагрегат №3\r\nРежим: Холостой ход\r\n"
                              "Дата и время: 01.03.2026 12:30:00\r\nЧастота вращения: 150 об/мин\r\n");
    }
    QString copied()
    {
        edits->CopyData();
        return QGuiApplication::clipboard()->text();
    }
};

}  // namespace

TEST_F(ValueCopy, OverlayAndSingleModeTextsByteForByte)
{
    smallRecord();
    // With Imposition set, every switched-on channel gets a column, separated by tabs; without it,
    // only the active channel is written.
    g().Imposition = true;
    // ((code - zero) x 1.25 / 4^range - offset) / sensitivity: ((14 - 2) x 1.25 / 4 - 0.5) / 3.
    EXPECT_EQ(copied(), heading() +
                            QStringLiteral("Тип измерения: Виброперемещение\tТип измерения: Давление\r\n"
                                           "Место: Подпятник\tМесто: Крышка\r\n"
                                           "Направление: +X\tНаправление: -Y\r\n"
                                           "10\t1,08333333333333\r\n"
                                           "-3,75\t-0,166666666666667\r\n"
                                           "0\t-0,0625\r\n"));
    EXPECT_FALSE(g().WaitOpen);

    g().Imposition = false;
    g().ActiveChannel = 5;
    EXPECT_EQ(copied(), heading() +
                            QStringLiteral("Тип измерения: Давление\r\nМесто: Крышка\r\nНаправление: -Y\r\n"
                                           "1,08333333333333\r\n-0,166666666666667\r\n-0,0625\r\n"));
}

TEST_F(ValueCopy, MeterAndDerivedChannelsUseTheirOwnValueFormulas)
{
    record(2, {1, 2}, 1000, nullptr);
    // Gives (10 - 2) x 1.25 = 10 and (-7 - 2) x 1.25 = -11.25. The sensitivity of 40 and the
    // offset of 3 are there to be ignored; using either would change both values.
    setCodes(1, {10, -7});
    setCodes(2, {600, -32767});
    g().ChannelType[0] = 12;  // current meter: (code - zero) x 1.25 only
    g().ChannelSens[0] = 40;
    g().ChannelOffset[0] = 3;
    g().ChannelZero[0] = 2;
    g().ChannelType[1] = 13;  // derived: the value over its divisor
    g().ChannelSens[1] = 1.25f;
    g().ParameterDivisor[2] = 10;
    EXPECT_DOUBLE_EQ(mainwin::ChannelValue(g(), 1, 10), 10.0);
    EXPECT_DOUBLE_EQ(mainwin::ChannelValue(g(), 2, 600), 60.0);
    g().Imposition = true;
    const QString text = copied();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n10\t60\r\n-11,25\t-3276,7\r\n"))) << text.toStdString();
}

TEST_F(ValueCopy, CancelKeepsTheBlocksBeforeTheOneItWasSeenIn)
{
    record(3000, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f); });
    const std::string whole = mainwin::BuildValueCopy(g());
    const std::string heading = mainwin::ValueCopyHeading(g());
    auto lines = [&heading](const std::string& text) {
        // Counting starts behind the heading, which has line ends of its own.
        return std::count(text.begin() + static_cast<std::ptrdiff_t>(heading.size()), text.end(), '\n');
    };
    EXPECT_EQ(lines(whole), 3000);
    // 3000 frames make blocks of 1024, 1024 and 952.
    EXPECT_EQ(mainwin::ValueCopyBlocks(g()), 3);
    // Cancelling in block 3 keeps two blocks and in block 2 keeps one. Block 1 is kept even when
    // the cancel comes in it, so the text is never a bare heading.
    for (const auto& [cancelAt, kept] : {std::pair{3, 2048}, std::pair{2, 1024}, std::pair{1, 1024}}) {
        std::vector<int32_t> seen;
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        const std::string text = mainwin::BuildValueCopy(g(), [&, c = cancelAt](int32_t b) {
            seen.push_back(b);
            return b != c;
        });
        EXPECT_EQ(lines(text), kept) << cancelAt;
        // Once the callback has returned false, it is not called again.
        EXPECT_EQ(seen.size(), static_cast<size_t>(cancelAt));
        // The shortened text must be an exact prefix of the full one.
        EXPECT_EQ(whole.compare(0, text.size(), text), 0);
    }

    // The wait window's "Отмена", pressed while the first block is being written.
    QTimer::singleShot(0, [] {
        if (modMain::frmWait* w = modMain::frmWait::Instance()) w->cmdCancel->click();
    });
    const QString text = copied();
    // Nine heading lines, six about the record and three about the column, and then the first
    // block.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 9 + 1024);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n1280\r\n")));  // frame 1024 x 1.25
    EXPECT_FALSE(g().WaitOpen);
}
