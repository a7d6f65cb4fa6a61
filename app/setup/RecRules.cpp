/*
 * Works out the recording set-up without widgets. CaptureRec copies the state into a stage that
 * can be edited freely, PrepareRecApply checks the input for the chosen mode and completes the
 * stage, and CommitRec writes it back, so the state stays untouched until that last step. The
 * other functions supply the numbers and texts along the way: rates from slider positions, buffer
 * sizes, the rate bound to the rotor's turns, and disk space.
 */
#include "setup/RecRules.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cmath>

#include "model/NextSetup.h"
#include "model/Refresh.h"
#include "model/modDisplay.h"
#include "text/Numbers.h"

namespace setup {

namespace {

// Ascending, so the rate falls as the position rises: position 0 gives 200000 Hz, position 1 gives
// 100000 Hz and the last 122 Hz. RatePositionCount must equal the number of values, as a larger
// count would fill the rest with zero divisors.
constexpr std::array<int32_t, RatePositionCount> kDivisors = {
    40,   80,   100,  125,  160,  200,   250,   320,   400,   500,   640,   800,   1000,  1250,  1600,  2000,
    2500, 3200, 4000, 5000, 6400, 8000, 10000, 12500, 16000, 20000, 25000, 32000, 40000, 50000, 64000, 65535};

// A double, so that the division in RateOfPosition keeps its fraction for rounding.
constexpr double kClockHz = 8000000.0;

// Expects a rate already found out of range: whatever is not above the maximum is reported as too
// low.
QString rateRefusal(int32_t rate, int32_t freqMaxADC)
{
    if (rate > freqMaxADC)
        return QStringLiteral("Выбрана частота работы АЦП, превышающая допустимое значение: ") + vb::intText(freqMaxADC) +
               QStringLiteral(" Гц.");
    return QStringLiteral("Выбрана частота работы АЦП, меньше допустимого значения: 122 Гц.");
}

// A positive whole number from a box's number, halves to even; nothing otherwise.
std::optional<int32_t> positiveWhole(const std::optional<double>& v)
{
    if (!v) return std::nullopt;
    const auto n = vb::clng(*v);
    // Tested after rounding, so 0.5 becomes 0 and is refused.
    if (!n || *n <= 0) return std::nullopt;
    return n;
}

}  // namespace

int32_t RateDivisor(int position)
{
    // A position beyond either end takes the nearest divisor instead of reading outside the table.
    return kDivisors[static_cast<std::size_t>(std::clamp(position, 0, RatePositionCount - 1))];
}

int32_t RateOfPosition(int position)
{
    // Rounding matters for the last divisor, where 8000000 / 65535 is about 122.07; the others
    // divide evenly.
    return static_cast<int32_t>(vb::roundHalfEven(kClockHz / RateDivisor(position)));
}

int PositionOfRate(int32_t rate)
{
    for (int p = 0; p < RatePositionCount; ++p)
        if (RateOfPosition(p) == rate) return p;
    // A rate that matches no position exactly, such as 90000, falls back to position 1, which is
    // 100000 Hz.
    return 1;
}

int SliderLowerEnd(int32_t freqMaxADC, int32_t freqADC)
{
    // A current rate of 200000 keeps position 0 reachable even when the maximum is 100000.
    if (freqMaxADC == 200000 || freqADC == 200000) return 0;
    return freqMaxADC == 100000 ? 1 : 0;
}

QString RateText(int32_t hz)
{
    return vb::formatTrimmed(hz, QStringLiteral("### ###")) + QStringLiteral(" Гц");
}

CycleLimit CycleLimitFor(int32_t freqADC)
{
    CycleLimit c;
    // A rate of 0 or less gives a limit of 0 seconds instead of a division by zero.
    c.seconds = freqADC > 0 ? SolidBufferFrames / freqADC : 0;
    Hms& l = c.last;
    // Splits the seconds into parts: 3725 becomes 1 h, 2 min and 5 s.
    l.h = c.seconds / 3600;
    l.m = (c.seconds - 3600 * l.h) / 60;
    l.s = c.seconds - 3600 * l.h - 60 * l.m;
    if (l.h > 0) {
        l.m = 59;
        l.s = 59;
    } else if (l.m > 0) {
        l.s = 59;
    }
    return c;
}

Hms ClampCycle(const Hms& chosen, const CycleLimit& limit)
{
    return chosen.seconds() < limit.seconds ? chosen : limit.last;
}

CycleBuffer CycleBufferFor(int32_t seconds, int32_t freqDescR)
{
    if (seconds < 1) return {0, QStringLiteral("Продолжительность цикла записи не может быть меньше одной секунды!")};
    // Multiplied as doubles, so a long cycle at a high rate cannot overflow before it is compared.
    const double frames = static_cast<double>(seconds) * freqDescR;
    // Takes the first power of two strictly above the frames needed: 10 s at 1000 Hz need 10000
    // and get 16384, while exactly 1024 get 2048. The smallest buffer is 512, and 1048576 frames
    // or more are refused.
    for (int k = 9; k <= 20; ++k)
        if (std::ldexp(1.0, k) > frames) return {1 << k, QString()};
    return {0, QStringLiteral("Недопустимо большой буфер!")};
}

std::optional<int32_t> ChannelRate(int32_t freqADC, int32_t channelOnN)
{
    if (channelOnN <= 0) return std::nullopt;
    // Whole-number division drops the remainder: 100000 Hz over 3 channels gives 33333.
    return freqADC / channelOnN;
}

BoundResult AccountBound(const BoundInput& in)
{
    BoundResult r;
    const auto poles = positiveWhole(in.poles);
    const auto mains = positiveWhole(in.mains);
    const auto turns = positiveWhole(in.turns);
    // Every divisor used below is covered by this test, so it has to stay ahead of the arithmetic.
    if (!poles || !mains || !turns || in.channelOnN <= 0 || in.samples <= 0) return r;
    r.Polus = *poles;
    r.FreqSety = *mains;
    r.NumberRotorRecord = *turns;
    r.DataN = in.samples;
    // With 2 poles, 50 Hz, 10 turns and 2048 samples the speed is 3000 turns a minute, the cycle
    // 10 * 60 / 3000 = 0.2 s and the channel rate 2048 / 0.2 = 10240 Hz; 4 channels then need
    // 40960 Hz from the ADC.
    r.FreqNominal = 120.0 * r.FreqSety / r.Polus;
    r.cycleSeconds = r.NumberRotorRecord * 60.0 / r.FreqNominal;
    const auto rate = vb::clng(r.DataN / r.cycleSeconds);
    // A fresh result is returned so that the fields already filled do not leak out with a failure.
    if (!rate) return BoundResult{};
    // At least 1, because BoundTextsOf divides by this rate.
    r.FreqDescR = *rate > 0 ? *rate : 1;
    const double adc = static_cast<double>(in.channelOnN) * r.FreqDescR;
    // Capped to fit 32 bits for display; the range test below uses the uncapped product. A rate
    // out of range still leaves the result valid, so its texts can be shown while PrepareRecApply
    // refuses it.
    r.adcRate = adc > 2147483647.0 ? 2147483647 : static_cast<int32_t>(adc);
    r.adcInRange = adc >= LowestAdcRate && adc <= in.freqMaxADC;
    r.BufferRefreshN = modMain::BufferRefreshFrames(in.timeRefresh, r.FreqDescR);
    r.valid = true;
    return r;
}

BoundTexts BoundTextsOf(const BoundResult& r)
{
    if (!r.valid) return {NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue};
    const QString standard = QStringLiteral("Standard");
    // Uses the rounded channel rate, so it can differ slightly from cycleSeconds.
    const double record = static_cast<double>(r.DataN) / r.FreqDescR;
    BoundTexts t;
    t.FR = vb::format(r.FreqNominal, standard);
    t.OneRotor = vb::format(60.0 / r.FreqNominal, standard);
    t.FG = vb::format(r.FreqNominal / 60.0, standard);
    // Turns a second divided by the turns recorded, which is one over the cycle: 3000 / 10 / 60 =
    // 5 Hz for 0.2 s.
    t.StepDesc = vb::format(r.FreqNominal / r.NumberRotorRecord / 60.0, QStringLiteral("0.##0"));
    t.TimeRec = modMain::OutTimeText(record);
    t.TimeRecTip = modMain::OutDurationTextMs(record);
    t.FreqDesc = vb::formatTrimmed(r.FreqDescR, QStringLiteral("### ### ##0"));
    t.FreqDescADC = vb::formatTrimmed(r.adcRate, QStringLiteral("### ### ##0"));
    t.Buffer = vb::intText(r.BufferRefreshN);
    return t;
}

DiskSpace DiskSpaceOf(const QString& folder)
{
    if (folder.isEmpty()) return {};
    const QStorageInfo volume(folder);
    // An unavailable volume gives the same empty result as an empty folder name, with no separate
    // error.
    if (!volume.isValid() || !volume.isReady()) return {};
    return {static_cast<double>(volume.bytesTotal()), static_cast<double>(volume.bytesFree())};
}

QString InfoRecord2Text(const DiskSpace& disk, int32_t freqADC, std::optional<int32_t> recordSeconds)
{
    // Counts two bytes for each ADC reading: 2000000 free bytes at 100000 Hz last 10 s. The 2.0
    // keeps the product out of 32-bit arithmetic.
    const double fits = freqADC > 0 ? disk.free / (2.0 * freqADC) : 0.0;
    QString fitsText = modMain::OutDurationText(fits);
    // Keeps the brackets after the free space from standing empty.
    if (fitsText.isEmpty()) fitsText = QStringLiteral(" 0 сек");
    QStringList lines;
    lines << QStringLiteral(
                 "В связи с тем, что данные могут достигать больших размеров, данные деляться на блоки, для "
                 "увеличения производительности и уменьшения времени на обработку.")
          << QString() << QStringLiteral("Емкость диска: ") + modMain::OutSizeText(disk.capacity)
          << QStringLiteral("Занято на диске: ") + modMain::OutSizeText(disk.capacity - disk.free)
          << QStringLiteral("Свободно на диске: ") + modMain::OutSizeText(disk.free) + QStringLiteral(" (") + fitsText +
                 QStringLiteral(")");
    if (recordSeconds)
        lines << QStringLiteral("Объем файла: ") + modMain::OutSizeText(static_cast<double>(*recordSeconds) * 2.0 * freqADC);
    return lines.join(QLatin1Char('\n'));
}

QString FileNameError(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("Не указано имя файла данных!");
    // Exactly 25 characters still pass, counted in QString's UTF-16 units.
    if (name.size() > 25) return QStringLiteral("Длина имени файла данных, не должна превышать 25 символов!");
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || name.contains(QLatin1String("..")))
        return QStringLiteral("Имя файла данных не должно содержать символ \"/\" или \"..\"!");
    return QString();
}

RecStage CaptureRec(const modMain::GlobalState& g)
{
    // Combines two sources: the measurement values come from SetupOf, while folder, file name,
    // times, refresh and disk space come straight from the state.
    RecStage s;
    // The next measurement's set-up, which a record open meanwhile may not have.
    const modMain::MeasurementSetup next = modMain::SetupOf(g);
    s.ModeRec = next.ModeRec;
    s.FreqADC = next.FreqADC;
    s.FreqMaxADC = g.FreqMaxADC;
    s.FreqDescR = next.FreqDescR;
    s.DataN = next.DataN;
    s.ChannelOnN = next.ChannelOnN;
    s.BufferRefreshN = g.BufferRefreshN;
    s.InitDirOpen = g.InitDirOpen;
    s.SolidFileName = g.SolidFileName;
    s.RecTime = {g.RecTimeHour, g.RecTimeMin, g.RecTimeSec};
    s.RecTimeCycle = {g.RecTimeHourCycle, g.RecTimeMinCycle, g.RecTimeSecCycle};
    s.Polus = next.Polus;
    s.FreqSety = next.FreqSety;
    s.NumberRotorRecord = next.NumberRotorRecord;
    s.FreqNominal = next.FreqNominal;
    s.TimeRefresh = g.TimeRefresh;
    s.DiskFreeSpace = g.DiskFreeSpace;
    return s;
}

void CommitRec(const RecStage& s, modMain::GlobalState& g)
{
    // Writes back what CaptureRec took except ChannelOnN, which the stage only carries for
    // reading.
    g.ModeRec = s.ModeRec;
    g.FreqADC = s.FreqADC;
    g.FreqMaxADC = s.FreqMaxADC;
    g.FreqDescR = s.FreqDescR;
    g.DataN = s.DataN;
    g.BufferRefreshN = s.BufferRefreshN;
    g.InitDirOpen = s.InitDirOpen;
    g.SolidFileName = s.SolidFileName;
    g.RecTimeHour = s.RecTime.h;
    g.RecTimeMin = s.RecTime.m;
    g.RecTimeSec = s.RecTime.s;
    g.RecTimeHourCycle = s.RecTimeCycle.h;
    g.RecTimeMinCycle = s.RecTimeCycle.m;
    g.RecTimeSecCycle = s.RecTimeCycle.s;
    g.Polus = s.Polus;
    g.FreqSety = s.FreqSety;
    g.NumberRotorRecord = s.NumberRotorRecord;
    g.FreqNominal = s.FreqNominal;
    g.TimeRefresh = s.TimeRefresh;
    g.DiskFreeSpace = s.DiskFreeSpace;
}

std::optional<RecRefusal> PrepareRecApply(RecStage& s, const RecApplyInput& in)
{
    if (s.FreqADC > s.FreqMaxADC || s.FreqADC < LowestAdcRate) return RecRefusal{rateRefusal(s.FreqADC, s.FreqMaxADC)};
    // All changes go to this copy, so a refusal at any later step leaves the caller's stage as it
    // was.
    RecStage c = s;
    c.ModeRec = in.mode;
    // Uses the channel count of the input, not the one in the stage. An empty rate is refused only
    // in modes 0 and 1, as the remaining branch brings its own rate.
    const auto channelRate = ChannelRate(c.FreqADC, in.channelOnN);
    const RecRefusal noChannel{QStringLiteral("Не включен ни один канал: частота дискретизации канала не определена!")};
    if (in.mode == 0) {
        const QString name = in.fileName.trimmed();
        if (const QString e = FileNameError(name); !e.isEmpty()) return RecRefusal{e, RecField::Name};
        if (in.folder.isEmpty() || !QFileInfo(in.folder).isDir())
            return RecRefusal{QStringLiteral("Папка для файла данных не найдена: ") + in.folder, RecField::Folder};
        if (!channelRate) return noChannel;
        c.InitDirOpen = in.folder;
        c.SolidFileName = name;
        c.RecTime = in.record;
        c.FreqDescR = *channelRate;
        c.DataN = SolidBufferFrames;
    } else if (in.mode == 1) {
        if (!channelRate) return noChannel;
        const CycleBuffer buffer = CycleBufferFor(in.cycle.seconds(), *channelRate);
        if (!buffer.error.isEmpty()) return RecRefusal{buffer.error, RecField::Cycle};
        c.RecTimeCycle = in.cycle;
        c.FreqDescR = *channelRate;
        c.DataN = buffer.frames;
    } else {
        // Reached for every mode other than 0 and 1. Validity is tested first, since the rates of
        // an invalid result mean nothing.
        const BoundResult& b = in.bound;
        if (!b.valid)
            return RecRefusal{QStringLiteral("Количество полюсов ротора, частота сети, количество оборотов цикла записи и "
                                             "число включенных каналов должны быть больше нуля!"),
                              RecField::Bound};
        if (!b.adcInRange) return RecRefusal{rateRefusal(b.adcRate, c.FreqMaxADC), RecField::Bound};
        c.Polus = b.Polus;
        c.FreqSety = b.FreqSety;
        c.FreqNominal = b.FreqNominal;
        c.NumberRotorRecord = b.NumberRotorRecord;
        c.DataN = b.DataN;
        c.FreqDescR = b.FreqDescR;
    }
    // The refresh block follows the rate the mode applies.
    c.BufferRefreshN = modMain::BufferRefreshFrames(c.TimeRefresh, c.FreqDescR);
    // The single point where the caller's stage changes, after every check has passed.
    s = c;
    return std::nullopt;
}

}  // namespace setup
