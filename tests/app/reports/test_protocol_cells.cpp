// The cells of the protocols from a state whose results the test sets: the blocks of the
// protocol of a folder by channel type, the values of the protocol master, and the values no cell
// form can hold.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "reports/ProtocolCells.h"
#include "reports/ProtocolMaster.h"
#include "reports/ReportWizard.h"

using namespace reports;

namespace {

// The literals hold Cyrillic text as UTF-8 bytes, so they must be decoded as such before they can
// equal the QStrings written to the cells.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// The cells written, by (row, column).
class RecordingSink : public CellSink {
public:
    // A second write to a cell replaces the first, so values.size() counts distinct cells, not
    // writes.
    void value(CellRef c, const CellValue& v) override { values[{c.row, c.column}] = v; }
    void note(CellRef c, const QString& t) override { notes[{c.row, c.column}] = t; }

    // Looks at values only; a cell that got a note but no value counts as empty here.
    bool has(int r, int c) const { return values.count({r, c}) != 0; }
    // Gives an empty string both for a cell never written and for one that holds a number, so a
    // match with a non-empty text also proves that the cell is in text form.
    QString text(int r, int c) const
    {
        const auto it = values.find({r, c});
        return it != values.end() && std::holds_alternative<QString>(it->second) ? std::get<QString>(it->second)
                                                                                  : QString();
    }
    QString noteOf(int r, int c) const
    {
        const auto it = notes.find({r, c});
        return it != notes.end() ? it->second : QString();
    }
    // Throws std::out_of_range for a cell never written, so a missing number fails the test
    // instead of passing as a default value.
    CellValue at(int r, int c) const { return values.at({r, c}); }

    std::map<std::pair<int, int>, CellValue> values;
    std::map<std::pair<int, int>, QString> notes;
};

class ProtocolCellsTest : public ::testing::Test {
protected:
    // Switches channel n on with the given type and a non-zero sensitivity, and sets its 64 check
    // frequencies to -1, which leaves their rows empty. Call it before setting a check frequency
    // or a place of the test's own, as it overwrites both. Results such as ParameterMax are left
    // as they were.
    void channel(int n, int type)
    {
        const auto s = modMain::ChannelSlot(n);
        g.ChannelOn[s] = 1;
        g.ChannelType[s] = type;
        g.ChannelPlace[s] = S("ВГП");
        g.ChannelDirection[s] = S("ЛБ");
        g.ChannelSens[s] = 1.25f;
        for (int j = 1; j <= 64; ++j) g.ProbeFreq[modMain::ProbeSlot(n, j)] = -1.0f;
    }
    apptest::AppTestContext t;
    // Bound to the state inside t, so t has to stay declared before it.
    modMain::GlobalState& g = t.g;
    RecordingSink sink;
};

}  // namespace

TEST_F(ProtocolCellsTest, RunoutBlock)
{
    channel(2, 0);
    const auto s = modMain::ChannelSlot(2);
    // Only the second element reaches the protocol of a runout channel, as the 0-20 Hz level; the
    // other three differ from it so that a wrong index would show.
    g.ParameterMax[s] = {11, 604, 13, 14};
    g.ProbeAmplitude[0] = 1234.5f;  // halves to even
    g.ProbePhase[0] = 271;
    g.ChannelZero[s] = 1000;
    g.ChannelBeginPoint[s] = 1002.5f;
    // With the flag set the begin point is subtracted: 1000 - 1002.5 = -2.5, which is rounded down
    // to -3. The sensitivity of 1.25 does not change the result.
    g.AccountOffset = true;
    // The block starts at row 10, column 4: place, type and direction in the heading row, then
    // four rows with the label in column 5 and the value in column 6.
    EXPECT_EQ(WriteChannelBlock(sink, g, 2, 10, 4), 5);
    EXPECT_EQ(sink.text(10, 4), S("ВГП"));
    EXPECT_EQ(sink.text(10, 5), S("Биение"));
    EXPECT_EQ(sink.text(10, 6), S("ЛБ"));
    EXPECT_EQ(sink.text(11, 5), S("0-20Гц"));
    EXPECT_EQ(sink.at(11, 6), CellValue(int32_t{604}));
    EXPECT_EQ(sink.text(12, 5), S("1 гарм.(А)"));
    // The comparison covers the type held as well as the number: the amplitude is a 16-bit
    // integer, the phase below a 32-bit one and the offset a double.
    EXPECT_EQ(sink.at(12, 6), CellValue(int16_t{1234}));
    EXPECT_EQ(sink.text(13, 5), S("1 гарм.(Ф)"));
    EXPECT_EQ(sink.at(13, 6), CellValue(int32_t{271}));
    EXPECT_EQ(sink.text(14, 5), S("Смещение"));
    EXPECT_EQ(sink.at(14, 6), CellValue(-3.0)) << "Int(-2,5) is -3";
    for (int r = 11; r <= 14; ++r) EXPECT_FALSE(sink.has(r, 4)) << "the place column stays empty";
    // Three heading cells, four labels and four values.
    EXPECT_EQ(sink.values.size(), 11u);
    EXPECT_TRUE(sink.notes.empty());
}

TEST_F(ProtocolCellsTest, ValuesNoCellFormHolds)
{
    channel(2, 0);
    const auto s = modMain::ChannelSlot(2);
    struct Case {
        double amplitude;
        // The form the rounded amplitude is expected to take; nullopt means that no cell form
        // holds it.
        std::optional<CellValue> cell;
    } cases[] = {
        {1235.5, CellValue(int16_t{1236})},
        {-32768.4, CellValue(int16_t{-32768})},
        {32767.5, CellValue(int32_t{32768})},  // beyond 16 bits: a 32-bit integer
        {70000.4, CellValue(int32_t{70000})},
        {3e10, std::nullopt},  // beyond 32 bits too: nothing
        {std::nan(""), std::nullopt},
    };
    // Rounding comes before the choice of form: 32767.5 goes to the even 32768 and so needs 32
    // bits, while -32768.4 becomes -32768 and still fits in 16.
    for (const Case& c : cases) EXPECT_EQ(RoundedAmplitude(c.amplitude), c.cell) << c.amplitude;

    // The offset: without the begin point, with it, and for a sensitivity of 0.
    g.ChannelZero[s] = -7;
    g.ChannelBeginPoint[s] = 3.0f;
    g.AccountOffset = false;
    EXPECT_EQ(OffsetValue(g, 2), CellValue(-7.0));
    // Now the begin point counts: -7 - 3 = -10.
    g.AccountOffset = true;
    EXPECT_EQ(OffsetValue(g, 2), CellValue(-10.0));
    g.ChannelSens[s] = 0.0f;
    EXPECT_EQ(OffsetValue(g, 2), std::nullopt);
    // Equal to the begin point, so the difference is 0 too; a sensitivity of 0 still gives no
    // value.
    g.ChannelZero[s] = 3;
    EXPECT_EQ(OffsetValue(g, 2), std::nullopt) << "0 / 0";
    g.ProbeAmplitude[0] = 1e12f;
    // From row 2, column 1, the amplitude's value falls in row 4 and the offset's in row 6, both
    // in column 3. The sensitivity is still 0 and the amplitude is past 32 bits, so neither is
    // written.
    WriteChannelBlock(sink, g, 2, 2, 1);
    EXPECT_FALSE(sink.has(4, 3)) << "amplitude";
    EXPECT_FALSE(sink.has(6, 3)) << "offset";
    EXPECT_TRUE(sink.has(6, 2)) << "the label stays";
}

TEST_F(ProtocolCellsTest, VibrationBlockBandsAndNotes)
{
    for (int type : {1, 14, 15}) {
        for (bool maxMean : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (maxMean ? ", maximum and mean" : ", mean"));
            // Each round needs an empty sink, or cells of the round before would spoil the checks
            // for cells left unwritten.
            sink = RecordingSink{};
            channel(3, type);
            const auto s = modMain::ChannelSlot(3);
            // The maxima are 100 + k and the means 90 + k for band k, so the expected cells below
            // can be computed from k.
            g.ParameterMax[s] = {101, 102, 103, 104};
            g.ParameterMean[s] = {91, 92, 93, 94};
            g.SignalParameterMax = maxMean;
            // One heading row, four band rows and 64 check frequency rows, counted in full even
            // when those rows stay empty.
            EXPECT_EQ(WriteChannelBlock(sink, g, 3, 2, 1), 69);
            const char* labels[] = {"ОУ", "0-1 Гц", "1-30 Гц", "30-200 Гц"};
            for (int k = 1; k <= 4; ++k) {
                // The heading takes row 2, so the bands k = 1 to 4 stand in rows 3 to 6.
                const int r = 2 + k;
                EXPECT_EQ(sink.text(r, 2), S(labels[k - 1]));
                // Velocity and acceleration get only the overall level from the computation.
                if (type != 1 && k > 1) {
                    EXPECT_FALSE(sink.has(r, 3)) << k;
                    EXPECT_EQ(sink.noteOf(r, 3), QString()) << k;
                    continue;
                }
                // "Cреднее" of the overall row begins with the Latin C (U+0043), the others with
                // the Cyrillic С (U+0421).
                const QString mean = k == 1 ? S("C") + S("реднее") : S("\u0421реднее");
                if (maxMean) {
                    // Two numbers share the cell, so it holds text, "101/91" for the overall
                    // level; the mean alone is written as an integer.
                    EXPECT_EQ(sink.text(r, 3), S("%1/%2").arg(100 + k).arg(90 + k));
                    EXPECT_EQ(sink.noteOf(r, 3), S("Максимальное/") + mean);
                } else {
                    EXPECT_EQ(sink.at(r, 3), CellValue(int32_t{90 + k}));
                    EXPECT_EQ(sink.noteOf(r, 3), mean);
                }
            }
            // No check frequency set: the 64 rows stay empty.
            for (int r = 7; r <= 70; ++r) EXPECT_FALSE(sink.has(r, 2) || sink.has(r, 3)) << r;
        }
    }
}

TEST_F(ProtocolCellsTest, CheckFrequencyRows)
{
    struct Case {
        int type;
        float set, found, amplitude;
        int32_t phase;
        const char* label;
        const char* value;
    } cases[] = {
        {1, 50.0f, 1234.5f, 12.5f, 90, "1 234,50 Гц", "12/90"},
        {1, 12.5f, 0.0f, 13.5f, 7, "12,5 Гц", "14/7"},  // not found: the set frequency
        {1, 5.0f, 5.0f, 0.0f, 0, "5,00 Гц", "0/-"},
        {14, 5.0f, 5.0f, 12.34f, 359, "5,00 Гц", "12,3/359"},
        {14, 5.0f, 5.0f, 0.25f, 3, "5,00 Гц", ",3/3"},
        {15, 5.0f, 5.0f, 1234.567f, 1, "5,00 Гц", "1 234,57/1"},
    };
    // Type 1 rounds the amplitude to a whole number, halves to even: 12.5 gives 12 and 13.5 gives
    // 14. Type 14 keeps one decimal and drops a leading zero, so 0.25 gives ",3"; type 15 keeps
    // two and groups thousands. An amplitude of 0 has a dash for its phase. A found frequency is
    // shown with two decimals, the set one as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::string(" ") + c.value);
        sink = RecordingSink{};
        channel(3, c.type);
        // Frequencies are stored by channel and number, but amplitudes and phases by number alone,
        // so those arrays hold one channel's results at a time.
        g.ProbeFreq[modMain::ProbeSlot(3, 2)] = c.set;
        g.ProbeFreqFound[modMain::ProbeSlot(3, 2)] = c.found;
        g.ProbeAmplitude[2] = c.amplitude;
        g.ProbePhase[2] = c.phase;
        WriteChannelBlock(sink, g, 3, 2, 1);
        // Check frequency j has the fixed row 6 + j for a block starting at row 2: number 2 goes
        // to row 8, and the unset numbers 1 and 3 leave rows 7 and 9 empty rather than closing up.
        EXPECT_EQ(sink.text(8, 2), S(c.label));
        EXPECT_EQ(sink.text(8, 3), S(c.value));
        EXPECT_EQ(sink.noteOf(8, 3), S("Амплитуда/Фаза"));
        EXPECT_FALSE(sink.has(7, 2));
        EXPECT_FALSE(sink.has(9, 2));
    }
}

TEST_F(ProtocolCellsTest, MarkerAndOtherBlocks)
{
    channel(1, 3);
    // 300 revolutions per minute are the 5 Hz in the expected text (300 / 60).
    g.FreqRotorBegin = 300;
    g.FreqRotorEnd = -5;  // a speed below 0 counts as 0
    g.FreqRotorPercent1 = 100;
    g.FreqRotorPercent2 = 0;
    g.NumberRotorRecord = 17;
    // At 0 the count of the whole record, 17, is written; a non-zero value, 5 below, takes
    // precedence over it.
    g.CutTurnN = 0;
    EXPECT_EQ(WriteChannelBlock(sink, g, 1, 2, 1), 3);
    EXPECT_EQ(sink.text(3, 2), S("n, об/мин"));
    EXPECT_EQ(sink.noteOf(3, 2), S("Частота вращения"));
    EXPECT_EQ(sink.text(3, 3), S("300 - 0 об/мин; 5 - 0 Гц; 100 - 0 % "));
    // Writing the marker's block also stores the text in the state.
    EXPECT_EQ(g.FreqRotorText, sink.text(3, 3)) << "the text of this record, as a window would build it";
    EXPECT_EQ(sink.text(4, 2), S("N"));
    EXPECT_EQ(sink.noteOf(4, 2), S("Количество оборотов"));
    EXPECT_EQ(sink.at(4, 3), CellValue(int32_t{17}));
    g.CutTurnN = 5;
    WriteChannelBlock(sink, g, 1, 2, 1);
    EXPECT_EQ(sink.at(4, 3), CellValue(int32_t{5}));

    // Every other type: its heading row only.
    for (int type : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}) {
        sink = RecordingSink{};
        channel(9, type);
        EXPECT_EQ(WriteChannelBlock(sink, g, 9, 2, 1), 1) << type;
        // BlockRows has to agree with the count WriteChannelBlock returns.
        EXPECT_EQ(BlockRows(type), 1);
        EXPECT_EQ(sink.values.size(), 3u) << type;
    }
    EXPECT_EQ(BlockRows(0), 5);
    EXPECT_EQ(BlockRows(1), 69);
    EXPECT_EQ(BlockRows(14), 69);
    EXPECT_EQ(BlockRows(15), 69);
    EXPECT_EQ(BlockRows(3), 3);

    // Row 1 of a file, loaded or refused.
    sink = RecordingSink{};
    WriteFileHeading(sink, 6, S("b.qdl"), true, S("Холостой ход"));
    WriteFileHeading(sink, 9, S("c.qdl"), false, S("Холостой ход"));
    EXPECT_EQ(sink.text(1, 6), S("Холостой ход"));
    EXPECT_EQ(sink.noteOf(1, 6), S("Файл: b.qdl"));
    // A refused file gets this text in place of the title, while its note still names the file.
    EXPECT_EQ(sink.text(1, 9), S("Файл не загружен"));
    EXPECT_EQ(sink.noteOf(1, 9), S("Файл: c.qdl"));
}

TEST_F(ProtocolCellsTest, MasterValuesAndHeadings)
{
    channel(2, 0);
    channel(3, 1);
    channel(4, 14);
    channel(1, 3);
    g.ChannelPlace[modMain::ChannelSlot(3)] = S("Подшипник");
    g.ParameterMax[modMain::ChannelSlot(2)] = {0, 600, 0, 0};
    g.ParameterMax[modMain::ChannelSlot(3)] = {11, 12, 13, 14};
    g.ParameterMean[modMain::ChannelSlot(3)] = {21, 22, 23, 24};
    g.ParameterMax[modMain::ChannelSlot(4)] = {31, 32, 33, 34};
    g.ParameterMean[modMain::ChannelSlot(4)] = {41, 42, 43, 44};
    // Another half that goes to the even neighbour: 2.5 gives 2.
    g.ProbeAmplitude[0] = 2.5f;
    g.ProbePhase[0] = 45;
    g.NumberRotorRecord = 23;
    struct Case {
        int channel;
        const char* parameter;
        std::optional<CellValue> value;
    } cases[] = {
        {2, "0-20 Гц", CellValue(int32_t{600})},
        {2, "1 гармоника (Амплитуда)", CellValue(int16_t{2})},
        {2, "1 гармоника (Фаза)", CellValue(int32_t{45})},
        {3, "ОУ (макс.)", CellValue(int32_t{11})},
        {3, "ОУ (сред.)", CellValue(int32_t{21})},
        {3, "0-1 Гц (макс.)", CellValue(int32_t{12})},
        {3, "0-1 Гц (сред.)", CellValue(int32_t{22})},
        {3, "1-30 Гц (макс.)", CellValue(int32_t{13})},
        {3, "1-30 Гц (сред.)", CellValue(int32_t{23})},
        {3, "30-200 Гц (макс.)", CellValue(int32_t{14})},
        {3, "30-200 Гц (сред.)", CellValue(int32_t{24})},
        {4, "ОУ (сред.)", CellValue(int32_t{41})},
        {4, "1-30 Гц (макс.)", std::nullopt},  // not computed for velocity
        {1, "Количество оборотов", CellValue(int32_t{23})},
        {1, "Частота вращения", CellValue(S("0 об/мин; 0 Гц; 0 % "))},
        {1, "Неизвестный", std::nullopt},
    };
    // The parameter names are matched as the wizard lists them, "0-20 Гц" with a space where the
    // folder protocol's label has none. A name that does not belong to the channel's type gives no
    // value. For the marker, equal begin and end speeds are shown as one value, not as a range.
    for (const Case& c : cases) EXPECT_EQ(MasterValue(g, c.channel, S(c.parameter)), c.value) << c.parameter;

    // Headings: the channel without parameters hands its row to the next channel's text.
    WizardState w;
    // The headings follow this order, 3, 4, 2, not the channel numbers.
    SetChannelList(w, {ChannelCaption(g, 3), ChannelCaption(g, 4), ChannelCaption(g, 2)});
    // The index is the position in the list, counted from 0: here 0 is channel 3, and 2 below is
    // channel 2. Position 1, channel 4, gets no parameters.
    SetChannelParameters(w, 0, {S("ОУ (макс.)"), S("ОУ (сред.)")});
    SetChannelParameters(w, 2, {S("Смещение")});
    WriteMasterHeadings(sink, w, g);
    EXPECT_EQ(sink.text(2, 1), S("Подшипник - Виброперемещение - ЛБ"));
    EXPECT_EQ(sink.text(2, 2), S("ОУ (макс.)"));
    EXPECT_EQ(sink.text(3, 2), S("ОУ (сред.)"));
    // Channel 3 uses rows 2 and 3 for its two parameters. Channel 4 uses none, so row 4 ends up
    // with the text of channel 2.
    EXPECT_EQ(sink.text(4, 1), S("ВГП - Биение - ЛБ"));
    EXPECT_EQ(sink.text(4, 2), S("Смещение"));
    // Two channel texts and three parameters; nothing of channel 4 remains.
    EXPECT_EQ(sink.values.size(), 5u);
}
