// The channel set-up's rules without widgets: the row layout by type, the type defaults, the
// colour sets, Apply's checks, the runout arithmetic, the zero from samples and the threshold.
#include <gtest/gtest.h>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "model/ConfigStore.h"
#include "setup/ChannelSetupRules.h"

using namespace setup;

namespace {

// The common start of the sensitivity tips; each table row adds its own unit, and type 12, whose
// field is a plain coefficient, does not use it.
const QString kKu = QStringLiteral("Коэффициент преобразования, мВ/");

TEST(ChannelSetupRules, RowLayoutByType)
{
    // One expected layout per type. An empty tip and a zero width in a row whose zero field is
    // hidden are fillers and are not compared.
    struct Row {
        int type;
        int kuWidth;
        QString kuTip;
        bool setKu, zero;
        int zeroWidth;
        QString zeroTip;
        bool setK0, formula;
    };
    const QString offsetUm = QStringLiteral("Установка смещения, мкм");
    const QString zeroMv = QStringLiteral("Установка нуля, мВ");
    // Types 0 and 16 are the ones with a button for measuring Ku, and they have a narrower Ku
    // field and a wider zero field. Type 13 is left out because its layout is not fixed; it is
    // checked after the loop.
    const Row rows[] = {
        {0, 495, kKu + "мкм", true, true, 900, offsetUm, false, false},
        {1, 795, kKu + "мкм", false, false, 0, "", false, false},
        {2, 795, kKu + "к", false, true, 615, zeroMv, true, false},
        {3, 795, kKu + "мВ", false, false, 0, "", false, false},
        {4, 795, kKu + "мВ", false, false, 0, "", false, false},
        {5, 795, kKu + "мВ", false, false, 0, "", false, false},
        {6, 795, kKu + "кгс/см2", false, true, 615, zeroMv, true, false},
        {7, 795, kKu + "°C", false, true, 615, zeroMv, true, true},
        {8, 795, kKu + "мкм", false, true, 615, zeroMv, true, false},
        {9, 795, kKu + "Вт", false, true, 615, zeroMv, true, false},
        {10, 795, kKu + "А", false, true, 615, zeroMv, true, false},
        {11, 795, kKu + "Ом", false, true, 615, zeroMv, true, false},
        {12, 795, QStringLiteral("Коэффициент A"), false, true, 795, QStringLiteral("Коэффициент В"), false,
         false},
        {14, 795, kKu + "(мм/с)", false, false, 0, "", false, false},
        {15, 795, kKu + "(м/с2)", false, false, 0, "", false, false},
        {16, 495, kKu + "мкм", true, true, 900, QStringLiteral("Установка смещения"), false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const RowLayout l = RowLayoutFor(r.type);
        EXPECT_FALSE(l.keep);
        EXPECT_EQ(l.kuWidth, r.kuWidth);
        EXPECT_EQ(l.kuTip, r.kuTip);
        EXPECT_EQ(l.setKuShown, r.setKu);
        EXPECT_EQ(l.zeroShown, r.zero);
        // A hidden zero field has no width or tip worth fixing, so only its visibility is
        // compared.
        if (r.zero) {
            EXPECT_EQ(l.zeroWidth, r.zeroWidth);
            EXPECT_EQ(l.zeroTip, r.zeroTip);
        }
        EXPECT_EQ(l.setK0Shown, r.setK0);
        EXPECT_EQ(l.formulaShown, r.formula);
    }
    // Type 13 keeps what the previous type gave; its formula box is hidden like all but 7.
    EXPECT_TRUE(RowLayoutFor(13).keep);
    EXPECT_FALSE(RowLayoutFor(13).formulaShown);
    // The letters: Latin A, Cyrillic В.
    EXPECT_EQ(RowLayoutFor(12).kuTip.back(), QLatin1Char('A'));
    EXPECT_EQ(RowLayoutFor(12).zeroTip.back(), QChar(0x0412));
}

TEST(ChannelSetupRules, TypeDefaults)
{
    // An empty optional means the type supplies no default for that field, which differs from
    // supplying "0". Type 13 supplies neither, in keeping with its layout that keeps the previous
    // one.
    struct Row {
        int type;
        std::optional<QString> ku, zero;
    };
    const Row rows[] = {
        {0, "1", "2000"},        {1, "10", "0"},         {2, std::nullopt, "0"},
        {3, "1", "0"},           {7, std::nullopt, "0"}, {8, "0,01", "0"},
        {12, "0,124", "0,04"},   {14, "1", "0"},         {13, std::nullopt, std::nullopt},
        {16, "-6,373", "-1000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        // The two numbers are the begin and end gaps. With 1000 and 2000, type 0 takes "2000" as
        // its zero.
        const TypeDefaults d = TypeDefaultsFor(r.type, 1000, 2000);
        EXPECT_EQ(d.ku, r.ku);
        EXPECT_EQ(d.zero, r.zero);
    }
    // The runout zero is the gap of larger magnitude.
    EXPECT_EQ(TypeDefaultsFor(0, -3000, 2000).zero, QStringLiteral("-3000"));
    // With equal magnitudes the first gap wins, and the sign is kept as in the case above.
    EXPECT_EQ(TypeDefaultsFor(0, 500, -500).zero, QStringLiteral("500"));
}

TEST(ChannelSetupRules, ColourSets)
{
    EXPECT_EQ(ColorSets()[6].text, QStringLiteral("Случайный"));
    EXPECT_EQ(ColorSets()[7].key, QStringLiteral("Type"));
    EXPECT_EQ(FixedSetColor(1), 0);
    EXPECT_EQ(FixedSetColor(2), 0x0000FF);
    EXPECT_EQ(FixedSetColor(3), 0xFF0000);
    EXPECT_EQ(FixedSetColor(4), 0xFFFF00);
    EXPECT_EQ(FixedSetColor(5), 0xFFFFFF);
    // Set 6 is the random one, so it has no fixed colour; the caller has to draw a number and use
    // RandomSetColor.
    EXPECT_EQ(FixedSetColor(6), std::nullopt);
    // A random number just below 1 stays a 24-bit colour (rounding would give 0x1000000).
    EXPECT_EQ(RandomSetColor(0.99999999), 0xFFFFFF);
    // The number is scaled by 0x1000000 and cut: 0.5 gives 8388608, which is 0x800000.
    EXPECT_EQ(RandomSetColor(0.5), 0x800000);
    EXPECT_EQ(RandomSetColor(0.0), 0);

    apptest::AppTestContext t;
    modMain::ConfigLoadHost defaults;
    // TypeColor looks up the kit chosen for a type, so the default kits have to be loaded first.
    modMain::LoadConfigReg(t.g, t.store, defaults);
    EXPECT_EQ(TypeColor(t.g, 0), 0xFF0000);  // kit 5, "Cиний / Blue"
    // A type past the last one gives 0 instead of reading beyond the table, as does the unknown
    // kit below.
    EXPECT_EQ(TypeColor(t.g, 17), 0);
    t.g.ColorTypeKit[3] = 99;  // a kit outside the table
    EXPECT_EQ(TypeColor(t.g, 3), 0);
}

TEST(ChannelSetupRules, ApplyChecksInTheirOrder)
{
    ChannelSetupForm f;
    // Takes a channel number from 1 and fills row n - 1. Rows stay as they were between the steps,
    // so each check below builds on the rows ticked before it.
    auto ticked = [&f](int n, int type, const QString& ku) {
        ChannelRowForm& r = f.rows[static_cast<std::size_t>(n - 1)];
        r.on = true;
        r.type = type;
        r.ku = ku;
    };
    // All off wins over everything else that an unticked row may hold.
    f.rows[0].ku = QStringLiteral("abc");
    f.rows[0].type = 3;
    f.rows[1].type = 3;
    EXPECT_EQ(CheckForm(f).message(), QStringLiteral("Отключение всех каналов недопустимо!"));

    ticked(1, 1, QStringLiteral("10"));
    EXPECT_TRUE(CheckForm(f).passed());  // an unticked row's Ku is not looked at
    // One marker is allowed, so only the zero Ku can be the cause of this refusal.
    ticked(2, 3, QStringLiteral("0"));   // a marker stores 1 but its "0" is refused
    EXPECT_EQ(CheckForm(f).message(), QStringLiteral("Нулевое значения Кпр недопустимо!"));
    ticked(2, 3, QStringLiteral("1"));
    ticked(3, 3, QStringLiteral("1"));
    // Both Ku values are now good, which lets the marker check be seen; the flags are kept
    // separately from the message, which names only the first failure.
    const ApplyChecks two = CheckForm(f);
    EXPECT_TRUE(two.markers);
    EXPECT_EQ(two.message(), QStringLiteral("Недопустимо включение нескольких отметчиков!"));
    ticked(4, 1, QString());  // and an empty Ku comes first again
    EXPECT_EQ(CheckForm(f).message(), QStringLiteral("Нулевое значения Кпр недопустимо!"));
    // Text that is no number counts as a zero Ku, and so does 1e99, which is beyond the range of a
    // float.
    for (const char* bad : {"", "0", "0,0", "x", "1e99"}) {
        ticked(4, 1, QString::fromLatin1(bad));
        EXPECT_TRUE(CheckForm(f).zeroKu) << bad;
    }
}

TEST(ChannelSetupRules, RunoutSensitivityAndBeginPoint)
{
    // A code is 1.25 mV at gain 0, so 1600 codes over a gap change of 1000 um give 2000 / 1000 = 2
    // mV/um. The next line swaps the readings: only the size of the difference counts.
    EXPECT_EQ(RunoutKu(1000, 2600, 1000, 2000), 2.0);
    EXPECT_EQ(RunoutKu(2600, 1000, 1000, 2000), 2.0);
    // 1999 codes are 2498.75 mV, or 2.49875 mV/um, which rounding would turn into 2.5.
    EXPECT_EQ(RunoutKu(1000, 2999, 1000, 2000), 2.49);  // cut, not rounded
    EXPECT_EQ(RunoutKu(1000, 1040, 1000, 2000), 0.05);
    // Gaps that do not increase are refused instead of dividing by them.
    EXPECT_EQ(RunoutKu(1000, 2600, 2000, 2000), std::nullopt);
    EXPECT_EQ(RunoutKu(1000, 2600, 2000, 1000), std::nullopt);

    // The reading in millivolts over Ku: 2600 * 1.25 / 2 = 1625 um. Below, -12.5 / 3 is about
    // -4.17 and goes down to -5, not towards zero.
    EXPECT_EQ(BeginPointText(2600.0f, 2.0f), QStringLiteral("1625"));
    EXPECT_EQ(BeginPointText(-10.0f, 3.0f), QStringLiteral("-5"));  // rounded down
    // A zero Ku, and a quotient too large for a float in the next line, both give "0" instead of
    // an infinite value.
    EXPECT_EQ(BeginPointText(2600.0f, 0.0f), QStringLiteral("0"));
    EXPECT_EQ(BeginPointText(1e30f, 1e-30f), QStringLiteral("0"));
}

TEST(ChannelSetupRules, ZeroFromSamplesDividesByTheRangeAndNeedsSamples)
{
    apptest::AppTestContext t;
    t.g.DataN = 3;
    for (int f = 1; f <= 3; ++f) t.g.DataSignal[modMain::FrameSlot(f, 4)] = 800;
    // Were this frame averaged too, the mean would be 8100 codes instead of 800, so the result
    // shows that DataN bounds the sum.
    t.g.DataSignal[modMain::FrameSlot(4, 4)] = 30000;  // beyond DataN
    EXPECT_EQ(ZeroFromSamplesText(t.g, 4), QStringLiteral("1000"));
    t.g.ChannelGain[3] = 1;  // four times finer: 800 codes are 250 mV
    EXPECT_EQ(ZeroFromSamplesText(t.g, 4), QStringLiteral("250"));
    // The third frame of channel 5 stays 0, so the mean is -3 / 3 = -1 code, or -1.25 mV.
    t.g.DataSignal[modMain::FrameSlot(1, 5)] = -1;
    t.g.DataSignal[modMain::FrameSlot(2, 5)] = -2;
    EXPECT_EQ(ZeroFromSamplesText(t.g, 5), QStringLiteral("-2"));  // -1.25 rounded down
    // Without samples there is no mean to divide out, so the caller gets no text rather than a
    // zero that looks measured.
    t.g.DataN = 0;
    EXPECT_EQ(ZeroFromSamplesText(t.g, 4), std::nullopt);
    EXPECT_EQ(ZeroFromSamplesText(t.g, 33), std::nullopt);
}

TEST(ChannelSetupRules, ThresholdIsA16BitCodeRoundedHalfToEven)
{
    // Both halves go to the even neighbour; rounding halves up would give 13 for the first.
    EXPECT_EQ(PorogText(QStringLiteral("12,5")), 12);
    EXPECT_EQ(PorogText(QStringLiteral("13,5")), 14);
    EXPECT_EQ(PorogText(QStringLiteral("-8192")), -8192);
    EXPECT_EQ(PorogText(QStringLiteral("32767,4")), 32767);
    // The half rounds to the even 32768, one more than a signed 16-bit code can hold, so the text
    // is refused rather than wrapped to a negative threshold.
    EXPECT_EQ(PorogText(QStringLiteral("32767,5")), std::nullopt);
    EXPECT_EQ(PorogText(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(PorogText(QStringLiteral("1-2")), std::nullopt);
}

TEST(ChannelSetupRules, SynchronisationLists)
{
    EXPECT_EQ(InputModeItems().size(), 4);
    EXPECT_EQ(
        SynchroAdModeItems(0)[0],
        QStringLiteral("Синхронизация при обнаружении сигнала большего чем заданное пороговое значение"));
    EXPECT_EQ(SynchroAdModeItems(1)[0],
              QStringLiteral(
                  "Синхронизация при обнаружении перехода сигнала снизу-вверх через пороговое значение"));
    // A combo box without a selection reports index -1; the list then falls back to that of type
    // 1, while the information text stays empty.
    EXPECT_EQ(SynchroAdModeItems(-1), SynchroAdModeItems(1));
    EXPECT_TRUE(SynchroInfoText(0).startsWith(QStringLiteral("Отсутствие какой-либо синхронизации")));
    EXPECT_TRUE(SynchroInfoText(-1).isEmpty());
}

}  // namespace
