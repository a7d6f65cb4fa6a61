// The recording set-up's rules without the dialog: the rate scale, the cycle limits and buffer,
// the revolution-bound calculation with its read-outs, the file-name checks and Apply's checks.
#include <gtest/gtest.h>

#include <QDir>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "model/modDisplay.h"
#include "setup/RecRules.h"

using namespace setup;

// Calls the set-up functions directly with fixed numbers and compares exact values and messages.
// Rates and slider positions are converted both ways, and a cycle time passes through its limit
// and clamp to a buffer size. A BoundInput goes through AccountBound, whose result feeds both the
// display texts and PrepareRecApply. That last function works on a RecStage passed by reference,
// which stays untouched on refusal and is filled in on success.
TEST(RecRules, RateScaleIsTheTableOfDivisors)
{
    // position: divisor -> Hz, as the module's clock divider table stands.
    const int32_t table[RatePositionCount][2] = {
        {40, 200000}, {80, 100000},  {100, 80000},  {125, 64000},  {160, 50000},   {200, 40000},  {250, 32000},
        {320, 25000}, {400, 20000},  {500, 16000},  {640, 12500},  {800, 10000},   {1000, 8000},  {1250, 6400},
        {1600, 5000}, {2000, 4000},  {2500, 3200},  {3200, 2500},  {4000, 2000},   {5000, 1600},  {6400, 1250},
        {8000, 1000}, {10000, 800},  {12500, 640},  {16000, 500},  {20000, 400},   {25000, 320},  {32000, 250},
        {40000, 200}, {50000, 160},  {64000, 125},  {65535, 122}};
    for (int p = 0; p < RatePositionCount; ++p) {
        EXPECT_EQ(RateDivisor(p), table[p][0]) << p;
        EXPECT_EQ(RateOfPosition(p), table[p][1]) << p;
        EXPECT_EQ(PositionOfRate(table[p][1]), p);
    }
    // The divisors times their rates give 8 000 000 in every row but this last one: 8 000 000 /
    // 65535 is 122.07, kept as 122.
    EXPECT_EQ(RateOfPosition(31), 122);
    // The fallback is position 1, the 100 000 Hz entry, and not the nearest rate, which would be
    // position 31.
    EXPECT_EQ(PositionOfRate(123), 1);  // a rate outside the table
    EXPECT_EQ(RateText(200000), QStringLiteral("200 000 Гц"));
    // The three results equal the smaller of the two rates' positions. 100 000 Hz is position 1
    // and 32 000 Hz is position 6, giving 1; with 200 000 Hz as the second rate the end moves to
    // 0, so that rate still has a place on the scale.
    EXPECT_EQ(SliderLowerEnd(100000, 32000), 1);
    EXPECT_EQ(SliderLowerEnd(100000, 200000), 0);
    EXPECT_EQ(SliderLowerEnd(200000, 32000), 0);
}

TEST(RecRules, CycleListsAndBuffer)
{
    // The limits match 1 048 576 frames divided by the rate, with the fraction dropped: at 32 000
    // Hz that is 32.768, so 32 seconds.
    const CycleLimit at32k = CycleLimitFor(32000);
    EXPECT_EQ(at32k.seconds, 32);
    EXPECT_EQ(at32k.last, (Hms{0, 0, 32}));
    EXPECT_EQ(ClampCycle({0, 0, 40}, at32k), (Hms{0, 0, 32}));
    EXPECT_EQ(ClampCycle({0, 0, 20}, at32k), (Hms{0, 0, 20}));

    const CycleLimit at122 = CycleLimitFor(122);
    EXPECT_EQ(at122.seconds, 8594);
    // 8594 s is 2:23:14, yet the last choice is 2:59:59: once whole hours are on offer, the minute
    // and second lists run in full. A clamped time can therefore still exceed the seconds limit,
    // and CycleBufferFor has to catch it.
    EXPECT_EQ(at122.last, (Hms{2, 59, 59}));
    EXPECT_EQ(ClampCycle({3, 0, 0}, at122), (Hms{2, 59, 59}));
    EXPECT_EQ(CycleLimitFor(8000).last, (Hms{0, 2, 59}));  // 131 s: minutes, then all seconds

    // 5 s at 8000 Hz needs 40 000 frames, and the next power of two is 65 536.
    EXPECT_EQ(CycleBufferFor(5, 8000).frames, 65536);
    EXPECT_EQ(CycleBufferFor(1, 511).frames, 512);
    EXPECT_EQ(CycleBufferFor(1, 512).frames, 1024);  // strictly above
    EXPECT_EQ(CycleBufferFor(0, 8000).error,
              QStringLiteral("Продолжительность цикла записи не может быть меньше одной секунды!"));
    // 2:59:59 is 10 799 s, which at 122 Hz makes 1 317 478 frames, more than 1 048 576. The
    // refusal comes with a frame count of 0.
    EXPECT_EQ(CycleBufferFor(Hms{2, 59, 59}.seconds(), 122).error, QStringLiteral("Недопустимо большой буфер!"));
    EXPECT_EQ(CycleBufferFor(Hms{2, 59, 59}.seconds(), 122).frames, 0);
}

TEST(RecRules, BoundCalculationWorkedExample)
{
    BoundInput in;
    in.poles = 72;
    in.mains = 50;
    in.turns = 17;
    in.samples = 32768;
    in.timeRefresh = 0.25f;
    in.channelOnN = 1;
    in.freqMaxADC = 100000;
    // 50 Hz and 72 poles give 6000 / 72 = 83.33 turns a minute, or 0.72 s a turn, so 17 turns last
    // 12.24 s. 32 768 samples over that time is 2677.1 Hz, rounded to 2677. A refresh of 0.25 s
    // covers 669 samples, and the block is the power of two below, 512.
    const BoundResult r = AccountBound(in);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(r.FreqNominal, 83.3333333, 1e-6);
    EXPECT_NEAR(r.cycleSeconds, 12.24, 1e-9);
    EXPECT_EQ(r.FreqDescR, 2677);
    EXPECT_EQ(r.BufferRefreshN, 512);
    EXPECT_TRUE(r.adcInRange);
    const BoundTexts t = BoundTextsOf(r);
    EXPECT_EQ(t.FR, QStringLiteral("83,33"));
    EXPECT_EQ(t.OneRotor, QStringLiteral("0,72"));
    EXPECT_EQ(t.FG, QStringLiteral("1,39"));
    EXPECT_EQ(t.StepDesc, QStringLiteral("0,082"));
    EXPECT_EQ(t.FreqDesc, QStringLiteral("2 677"));
    EXPECT_EQ(t.Buffer, QStringLiteral("512"));
    // The recording time follows from the rounded rate: 32 768 / 2677 is 12.2406 s, shown as
    // 12.241, whereas the exact cycle would show 12.240.
    EXPECT_EQ(t.TimeRec, QStringLiteral("00:00:12.241"));

    // 40 channels at 2677 Hz exceed a module of 100 kHz; one channel at 64 Hz is below 122 Hz.
    in.channelOnN = 40;
    EXPECT_FALSE(AccountBound(in).adcInRange);
    in.channelOnN = 1;
    in.samples = 512;
    // At 0.72 s a turn this is about 377 487 s, so 512 samples come to roughly 0.001 Hz.
    in.turns = 524288;
    const BoundResult slow = AccountBound(in);
    EXPECT_EQ(slow.FreqDescR, 1);  // rounds to 0: at least 1
    EXPECT_FALSE(slow.adcInRange);

    // Zero, empty or no channel: no result and every read-out "—".
    const struct {
        std::optional<double> poles, mains, turns;
        int32_t channels;
    } bad[] = {{0, 50, 17, 1}, {72, 0, 17, 1}, {72, 50, std::nullopt, 1}, {std::nullopt, 50, 17, 1}, {72, 50, 17, 0},
               {-72, 50, 17, 1}, {0.4, 50, 17, 1}};
    for (const auto& b : bad) {
        BoundInput x = in;
        x.poles = b.poles;
        x.mains = b.mains;
        x.turns = b.turns;
        x.channelOnN = b.channels;
        const BoundResult br = AccountBound(x);
        EXPECT_FALSE(br.valid);
        EXPECT_EQ(BoundTextsOf(br).FR, NoValue);
        EXPECT_EQ(BoundTextsOf(br).Buffer, NoValue);
    }
}

TEST(RecRules, FileNamesAndInformationText)
{
    EXPECT_EQ(FileNameError(QString(25, QLatin1Char('a'))), QString());
    // The limit is inclusive: 25 characters pass and the 26th is refused.
    EXPECT_EQ(FileNameError(QString(26, QLatin1Char('a'))),
              QStringLiteral("Длина имени файла данных, не должна превышать 25 символов!"));
    EXPECT_EQ(FileNameError(QString()), QStringLiteral("Не указано имя файла данных!"));
    // Two dots are refused inside a name as well as alone, and so are a path separator and an
    // embedded null character.
    for (const QString& bad : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("x..y"),
                               QStringLiteral("a") + QChar(0)})
        EXPECT_FALSE(FileNameError(bad).isEmpty()) << bad.toStdString();

    // The second figure is half the capacity, so the occupied and free lines both come to 512 MiB.
    const DiskSpace disk{1024.0 * 1024 * 1024, 512.0 * 1024 * 1024};
    const QString text = InfoRecord2Text(disk, 32000, 10);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], QStringLiteral("Емкость диска: ") + modMain::OutSizeText(1024.0 * 1024 * 1024));
    EXPECT_EQ(lines[3], QStringLiteral("Занято на диске: ") + modMain::OutSizeText(512.0 * 1024 * 1024));
    // 512 MiB at 2 bytes x 32000 a second: 8388.608 s.
    EXPECT_EQ(lines[4], QStringLiteral("Свободно на диске: ") + modMain::OutSizeText(512.0 * 1024 * 1024) +
                            QStringLiteral(" (") + modMain::OutDurationText(8388.608) + QStringLiteral(")"));
    EXPECT_EQ(lines[5], QStringLiteral("Объем файла: ") + modMain::OutSizeText(640000));  // 10 s x 2 bytes x 32000
    EXPECT_TRUE(InfoRecord2Text({}, 32000, std::nullopt).endsWith(QStringLiteral("( 0 сек)")));

    const DiskSpace here = DiskSpaceOf(QString::fromStdString(testsupport::makeTempDir()));
    EXPECT_GT(here.capacity, 0);
    EXPECT_EQ(DiskSpaceOf(QString()).capacity, 0);
}

// Refusals are tried first, each from a fresh copy of the same stage, then one accepted input per
// recording mode. A refusal carries both the message and the field that should get the focus.
TEST(RecRules, ApplyChecksEverythingBeforeChangingTheCopy)
{
    RecStage s;
    s.FreqADC = 32000;
    s.FreqMaxADC = 100000;
    s.TimeRefresh = 0.25f;
    s.DataN = 32768;
    const RecStage before = s;
    const QString folder = QString::fromStdString(testsupport::makeTempDir());

    struct Case {
        const char* name;
        int32_t freqADC;
        RecApplyInput in;
        QString text;
        RecField focus;
    };
    RecApplyInput solid{0, folder, QStringLiteral("rec"), {0, 0, 10}, {}, {}, 4};
    auto withName = [&](QString n) {
        RecApplyInput x = solid;
        x.fileName = std::move(n);
        return x;
    };
    RecApplyInput missing = solid;
    missing.folder = folder + QStringLiteral("/nope");
    RecApplyInput noChannel = solid;
    noChannel.channelOnN = 0;
    // Folder and file name stay empty for modes 1 and 2. The accepted applies further down show
    // that these are required in mode 0 only.
    RecApplyInput cyclic{1, {}, {}, {}, {0, 0, 0}, {}, 4};
    RecApplyInput bound{2, {}, {}, {}, {}, BoundResult{}, 4};
    const Case cases[] = {
        {"rate above the module's", 200000, solid,
         QStringLiteral("Выбрана частота работы АЦП, превышающая допустимое значение: 100000 Гц."), RecField::None},
        {"rate below 122 Hz", 121, solid, QStringLiteral("Выбрана частота работы АЦП, меньше допустимого значения: 122 Гц."),
         RecField::None},
        {"empty name", 32000, withName(QStringLiteral("   ")), QStringLiteral("Не указано имя файла данных!"), RecField::Name},
        {"26 characters", 32000, withName(QString(26, QLatin1Char('x'))),
         QStringLiteral("Длина имени файла данных, не должна превышать 25 символов!"), RecField::Name},
        {"missing folder", 32000, missing, QStringLiteral("Папка для файла данных не найдена: ") + missing.folder,
         RecField::Folder},
        {"no channel", 32000, noChannel, QStringLiteral("Не включен ни один канал: частота дискретизации канала не определена!"),
         RecField::None},
        {"cycle of 00:00:00", 32000, cyclic,
         QStringLiteral("Продолжительность цикла записи не может быть меньше одной секунды!"), RecField::Cycle},
        {"bound mode without a result", 32000, bound,
         QStringLiteral("Количество полюсов ротора, частота сети, количество оборотов цикла записи и число включенных "
                        "каналов должны быть больше нуля!"),
         RecField::Bound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = before;
        s.FreqADC = c.freqADC;
        // The snapshot is taken after the case's rate is set, so the comparison below sees only
        // what PrepareRecApply itself might change.
        const RecStage tried = s;
        const auto refusal = PrepareRecApply(s, c.in);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->focus, c.focus);
        EXPECT_EQ(s, tried);  // nothing of the copy changed
    }

    // Accepted: the name without its blanks, the frame count and rate of each mode.
    s = before;
    // The raw name has 28 characters and passes because the blanks are trimmed before the length
    // is checked.
    ASSERT_FALSE(PrepareRecApply(s, withName(QStringLiteral("  ") + QString(25, QLatin1Char('n')) + QStringLiteral(" "))));
    EXPECT_EQ(s.SolidFileName, QString(25, QLatin1Char('n')));
    EXPECT_EQ(s.InitDirOpen, folder);
    EXPECT_EQ(s.RecTime, (Hms{0, 0, 10}));
    EXPECT_EQ(s.ModeRec, 0);
    EXPECT_EQ(s.DataN, 1048576);
    // The channel rate is the ADC rate shared among the channels: 32 000 / 4 = 8000 Hz.
    EXPECT_EQ(s.FreqDescR, 8000);
    EXPECT_EQ(s.BufferRefreshN, 1024);  // 0.25 s x 8000 Hz: the applied rate's block

    s = before;
    cyclic.cycle = {0, 0, 5};
    s.FreqADC = 32000;
    ASSERT_FALSE(PrepareRecApply(s, cyclic));
    // 5 s at 8000 Hz per channel is 40 000 frames, rounded up to 65 536.
    EXPECT_EQ(s.DataN, 65536);
    EXPECT_EQ(s.RecTimeCycle, (Hms{0, 0, 5}));

    BoundInput b;
    b.poles = 72;
    b.mains = 50;
    b.turns = 17;
    b.samples = 32768;
    b.timeRefresh = 0.25f;
    b.channelOnN = 4;
    b.freqMaxADC = 100000;
    bound.bound = AccountBound(b);
    s = before;
    ASSERT_FALSE(PrepareRecApply(s, bound));
    // In this mode the rate and frame count come from the bound result, not from the stage's 32
    // 000 Hz.
    EXPECT_EQ(s.FreqDescR, 2677);
    EXPECT_EQ(s.DataN, 32768);
    EXPECT_EQ(s.Polus, 72);
    EXPECT_EQ(s.BufferRefreshN, 512);
    // A bound rate the module cannot run is refused with the rate's message.
    b.channelOnN = 40;
    // 40 x 2677 is 107 080 Hz. The input's own channel count is still 4 and the stage's rate is
    // allowed, so the refusal can come only from the recalculated result.
    bound.bound = AccountBound(b);
    s = before;
    const auto tooFast = PrepareRecApply(s, bound);
    ASSERT_TRUE(tooFast.has_value());
    EXPECT_EQ(tooFast->text, QStringLiteral("Выбрана частота работы АЦП, превышающая допустимое значение: 100000 Гц."));
}
