/*
 * Turns dialog entries or stored settings into BaseinFields, and a record with those fields into
 * speeds and meter coefficients. StageBasein and LoadBaseinFields both deliver values the
 * arithmetic can divide by. CalculateBasein then runs a chain: marks from the marker channel,
 * intervals between marks, the steadiest run of intervals, and finally the revolutions of each
 * switched-on meter between the two marks that bound this run. Interval numbers start at 1 and
 * also index the mark list, interval j ending at marks[j], so the vectors must stay aligned.
 */
#include "services/BaseinCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/modDisplay.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace basin {

namespace sk = settingskeys;

namespace {

const QString kSection = sk::PluginBassein;

QString meterKey(const char* name, int i)
{
    return sk::indexed(QString::fromLatin1(name), i);
}

// A whole number within the 32-bit range, or nothing ("12,5", "abc", an empty text).
std::optional<int32_t> wholeNumber(const std::optional<double>& v)
{
    if (!v || *v != std::trunc(*v)) return std::nullopt;
    return vb::clng(*v);
}

// A level in volts held as a 16-bit code, rounded to the nearest code (halves to even).
int16_t levelCode(float volts)
{
    // 4.3 V gives 3440 and 4.6 V gives 3680. The clamp must come before the cast, because a level
    // beyond the 16-bit range (32767 codes are about 40.96 V) has no defined conversion.
    const double code = vb::roundHalfEven(static_cast<double>(volts) * 1000 / 1.25);
    return static_cast<int16_t>(std::clamp(code, -32768.0, 32767.0));
}

int32_t channelOfIndex(int32_t index)
{
    // Stored list indices count from 0 and channels from 1: index 0 is channel 1, and an index of
    // 40 is held at channel 32.
    return std::clamp(index, 0, kChannelListSize - 1) + 1;
}

}  // namespace

float CodesOfVolts(float volts)
{
    // Neither rounded nor clamped, unlike levelCode: 1 V gives 800, and fractions of a code
    // survive for the comparisons in CountRevolutions.
    return static_cast<float>(static_cast<double>(volts) * 1000 / 1.25);
}

BaseinFields LoadBaseinFields(const platform::SettingsStore& store)
{
    BaseinFields f;
    for (int i = 1; i <= kMeters; ++i) {
        const auto m = static_cast<std::size_t>(i - 1);
        f.MeterOn[m] = store.readInt32(kSection, meterKey("On", i), 1) != 0;
        // The default index i means channel i + 1, so the meters start out on channels 2 to 6 and
        // leave channel 1 to the marker.
        f.MeterChannel[m] = channelOfIndex(store.readInt32(kSection, meterKey("ChannelN", i), i));
        const QString type = store.readText(kSection, meterKey("ChannelT", i), kTypeGR99);
        f.MeterType[m] = type == kTypeGR21 ? kTypeGR21 : kTypeGR99;
    }
    f.VertLevelOnCode = CodesOfVolts(store.readSingle(kSection, QStringLiteral("VertLevelOn"), 1.0f));
    f.VertLevelOffCode = CodesOfVolts(store.readSingle(kSection, QStringLiteral("VertLevelOff"), 4.0f));
    f.MarkerChannel = channelOfIndex(store.readInt32(kSection, QStringLiteral("ChannelN0"), 0));
    f.LevelOn = store.readSingle(kSection, QStringLiteral("LevelOn"), 4.3f);
    f.LevelOff = store.readSingle(kSection, QStringLiteral("LevelOff"), 4.6f);
    const std::optional<int32_t> lenM =
        wholeNumber(vb::parseDouble(store.readText(kSection, QStringLiteral("LenM"), QStringLiteral("500"))));
    f.LenM = lenM && *lenM != 0 ? *lenM : 500;
    const std::optional<int32_t> baseR =
        wholeNumber(vb::parseDouble(store.readText(kSection, QStringLiteral("BaseR"), QStringLiteral("5"))));
    f.BaseR = baseR && *baseR > 0 ? *baseR : 5;
    return f;
}

void SaveBaseinFields(platform::SettingsStore& store, const BaseinFields& f)
{
    for (int i = 1; i <= kMeters; ++i) {
        const auto m = static_cast<std::size_t>(i - 1);
        store.writeText(kSection, meterKey("On", i), f.MeterOn[m] ? QStringLiteral("1") : QStringLiteral("0"));
        // Undoes channelOfIndex: channel 2 is stored as index 1.
        store.writeInt(kSection, meterKey("ChannelN", i), f.MeterChannel[m] - 1);
        store.writeText(kSection, meterKey("ChannelT", i), f.MeterType[m]);
    }
    // The current-meter levels go back to volts from the codes the calculation uses.
    store.writeText(kSection, QStringLiteral("VertLevelOn"),
                    vb::shortest(static_cast<float>(f.VertLevelOnCode * 1.25 / 1000)));
    store.writeText(kSection, QStringLiteral("VertLevelOff"),
                    vb::shortest(static_cast<float>(f.VertLevelOffCode * 1.25 / 1000)));
    store.writeInt(kSection, QStringLiteral("ChannelN0"), f.MarkerChannel - 1);
    store.writeText(kSection, QStringLiteral("LevelOn"), vb::shortest(f.LevelOn));
    store.writeText(kSection, QStringLiteral("LevelOff"), vb::shortest(f.LevelOff));
    store.writeInt(kSection, QStringLiteral("BaseR"), f.BaseR);
    store.writeInt(kSection, QStringLiteral("LenM"), f.LenM);
}

std::optional<Refusal> StageBasein(const BaseinEntry& e, BaseinFields& fields)
{
    // 1, 2. Channels of switched-on meters: apart from each other and from the marker.
    for (int i = 0; i < kMeters; ++i)
        for (int j = i + 1; j < kMeters; ++j)
            if (e.on[i] && e.on[j] && e.channel[i] == e.channel[j])
                return Refusal{QStringLiteral("Не могут быть одинаковые номера каналов разных вертушек!")};
    // Switched-off meters are passed over in both checks, so they may share a channel with the
    // marker or with another meter.
    for (int i = 0; i < kMeters; ++i)
        if (e.on[i] && e.channel[i] == e.markerChannel)
            return Refusal{QStringLiteral("Не могут быть одинаковые номера каналов вертушки и отметчика!")};

    // 3..6. The four levels are numbers.
    const QString onText = QStringLiteral("Уровень \"срабатывания\" должен быть числовым значением!");
    // Each of these two texts serves both a marker level and a meter level; the focus in the
    // Refusal tells which box is meant.
    const QString offText = QStringLiteral("Уровень \"отпускания\" должен быть числовым значением!");
    const std::optional<double> levelOn = modMain::NumberBoxValue(e.levelOn);
    if (!levelOn) return Refusal{onText, EntryBox::LevelOn};
    const std::optional<double> levelOff = modMain::NumberBoxValue(e.levelOff);
    if (!levelOff) return Refusal{offText, EntryBox::LevelOff};
    const std::optional<double> vertOn = modMain::NumberBoxValue(e.vertLevelOn);
    if (!vertOn) return Refusal{onText, EntryBox::VertLevelOn};
    const std::optional<double> vertOff = modMain::NumberBoxValue(e.vertLevelOff);
    if (!vertOff) return Refusal{offText, EntryBox::VertLevelOff};

    // 7, 8. The distance and the spread are whole numbers the calculation can divide by.
    const std::optional<int32_t> lenM = wholeNumber(modMain::NumberBoxValue(e.lenM));
    if (!lenM || *lenM == 0)
        return Refusal{QStringLiteral("Расстояние между метками должно быть целым числом, не равным нулю!"),
                       EntryBox::LenM};
    const std::optional<int32_t> baseR = wholeNumber(modMain::NumberBoxValue(e.baseR));
    if (!baseR || *baseR <= 0)
        return Refusal{QStringLiteral("Допустимый разброс скорости должен быть целым числом больше нуля!"),
                       EntryBox::BaseR};

    // Filled apart from `fields` and assigned at the end, so that the caller's values change all
    // at once.
    BaseinFields f;
    f.MarkerChannel = e.markerChannel;
    f.LevelOn = static_cast<float>(*levelOn);
    f.LevelOff = static_cast<float>(*levelOff);
    for (int i = 0; i < kMeters; ++i) {
        f.MeterOn[i] = e.on[i];
        f.MeterChannel[i] = e.channel[i];
        f.MeterType[i] = e.type[i];
    }
    // Meter levels become codes here, while the marker levels stay in volts until FindMarks
    // converts them. Mixing up the two units would shift the thresholds by a factor of 800.
    f.VertLevelOnCode = CodesOfVolts(static_cast<float>(*vertOn));
    f.VertLevelOffCode = CodesOfVolts(static_cast<float>(*vertOff));
    f.LenM = *lenM;
    f.BaseR = *baseR;
    fields = f;
    return std::nullopt;
}

// ---- The calculation -----------------------------------------------------------------------

ChannelSamples SamplesOf(const modMain::GlobalState& g, int32_t channel)
{
    const int32_t frames = modMain::FramesHeld(g);
    // The clamp keeps the slot computation within the channel list. The result refers to g and
    // must not outlive it.
    return ChannelSamples{g, std::clamp(channel, 1, kChannelListSize), frames};
}

MarkSearch FindMarks(const ChannelSamples& s, float levelOnVolts, float levelOffVolts)
{
    const int16_t on = levelCode(levelOnVolts);
    const int16_t off = levelCode(levelOffVolts);
    MarkSearch out;
    // Only after the signal has once been above the switch-off level.
    int32_t j = 1;
    while (j <= s.frames && s(j) <= off) ++j;
    // Steps past the sample that armed the search. With levels 3440 and 3680 and samples 3700,
    // 3700, 3000, 3000, 3700, 3700, 3000 the search arms at frame 1, marks frame 3, re-arms at
    // frame 5 and marks frame 7.
    ++j;
    while (j <= s.frames) {
        if (s(j) >= on) {
            ++j;
            continue;
        }
        // Tested before the push, so `capped` is set when a further mark has really been found,
        // not when the list merely becomes full.
        if (static_cast<int>(out.marks.size()) == kMostMarks) {
            out.capped = true;
            break;
        }
        out.marks.push_back(j);
        // Re-armed by a rise above the switch-off level.
        int32_t k = j + 1;
        while (k <= s.frames && s(k) <= off) ++k;
        // If no rise was found, k is already past the last frame and the outer loop ends.
        j = k + 1;
    }
    return out;
}

int32_t CountRevolutions(const ChannelSamples& s, int32_t first, int32_t last, float onCode, float offCode)
{
    // Limits the range to frames that exist; if nothing is left between first and last, the count
    // is 0.
    first = std::max(first, 1);
    last = std::min(last, s.frames);
    int32_t revs = 0;
    int32_t j = first;
    while (j <= last) {
        // Starts armed, without FindMarks' wait for a first rise: a range that begins below the
        // switch-on code counts a revolution at its first frame.
        if (static_cast<float>(s(j)) >= onCode) {
            ++j;
            continue;
        }
        ++revs;
        int32_t k = j + 1;
        while (k <= last && static_cast<float>(s(k)) <= offCode) ++k;
        j = k + 1;
    }
    return revs;
}

Intervals IntervalsOf(const std::vector<int32_t>& marks, int32_t freqDesc, int32_t lenM)
{
    Intervals iv;
    // No marks give -1 and one mark gives 0; usable() turns both into no intervals. Five marks
    // give IntervalN 4 and usable intervals 1 to 3.
    iv.IntervalN = static_cast<int32_t>(marks.size()) - 1;
    const int32_t n = iv.usable();
    iv.ms.assign(static_cast<std::size_t>(n) + 1, 0.0);
    iv.speed.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int32_t j = 1; j <= n; ++j) {
        const auto u = static_cast<std::size_t>(j);
        // Needs a freqDesc above 0, which CalculateBasein checks first. Marks from FindMarks
        // strictly increase, so the time is above 0 and can divide below.
        iv.ms[u] = static_cast<double>(marks[u] - marks[u - 1]) * 1000 / freqDesc;
        // Millimetres per millisecond are metres per second: 500 mm in 1000 ms give 0.5.
        iv.speed[u] = lenM / iv.ms[u];
    }
    return iv;
}

double Deviation(const Intervals& iv, int32_t k, int32_t x)
{
    return iv.speed[static_cast<std::size_t>(x)] / iv.speed[static_cast<std::size_t>(k)] * 100 - 100;
}

LinearSection FindLinearSection(const Intervals& iv, int32_t baseR)
{
    LinearSection best;
    const int32_t n = iv.usable();
    for (int32_t f = 1; f <= n; ++f) {
        LinearSection run{f, 0, 0, 0};
        // Starts at 1, not at f, so the block found need not contain f. With speeds 0.50, 0.51,
        // 0.60, 0.50 and baseR 5, reference 4 also yields the run 1..2.
        for (int32_t x = 1; x <= n; ++x) {
            // A deviation of exactly baseR is outside. As baseR is above 0, f always matches
            // itself, so any usable interval gives a run of at least one.
            if (std::abs(Deviation(iv, f, x)) < baseR) {
                if (run.count++ == 0) run.F = x;
                run.L = x;
            } else if (run.count > 0) {
                break;
            }
        }
        // The strict comparison lets the earliest reference keep its place on a tie.
        if (run.count > best.count) best = run;
    }
    return best;
}

BaseinResult CalculateBasein(const modMain::GlobalState& g, const BaseinFields& f)
{
    BaseinResult r;
    // Returns with the initial status NoData, and keeps a zero FreqDesc out of the divisions.
    if (g.DataN <= 0 || g.FreqDesc <= 0) return r;
    r.marks = FindMarks(SamplesOf(g, f.MarkerChannel), f.LevelOn, f.LevelOff);
    r.intervals = IntervalsOf(r.marks.marks, g.FreqDesc, f.LenM);
    r.section = FindLinearSection(r.intervals, f.BaseR);

    // A section of no interval lasts no time: no speed and no coefficient.
    const LinearSection& s = r.section;
    // Covers both the empty section (F = L = 0) and a run of a single interval, where T would be 0
    // and V a division by it.
    if (s.L <= s.F) {
        r.status = BaseinStatus::NoSection;
        for (int i = 0; i < kMeters; ++i) r.meters[i].counted = f.MeterOn[i];
        return r;
    }
    r.status = BaseinStatus::Done;
    // Interval F ends at this mark, so the span up to marks[L] holds L - F intervals and leaves
    // interval F itself out.
    const int32_t firstSample = r.marks.marks[static_cast<std::size_t>(s.F)];
    const int32_t lastSample = r.marks.marks[static_cast<std::size_t>(s.L)];
    r.T = static_cast<double>(lastSample - firstSample) / g.FreqDesc;
    // For F = 1, L = 4, LenM 500 and T = 3 s: 3 * 500 / 3 / 1000 = 0.5 m/s, the 1000 turning
    // millimetres into metres.
    r.V = static_cast<double>(s.L - s.F) * f.LenM / r.T / 1000;
    for (int i = 0; i < kMeters; ++i) {
        if (!f.MeterOn[i]) continue;
        MeterResult& m = r.meters[i];
        m.counted = true;
        m.revs = CountRevolutions(SamplesOf(g, f.MeterChannel[i]), firstSample, lastSample, f.VertLevelOnCode,
                                  f.VertLevelOffCode);
        // V times T is the distance travelled: 0.5 m/s over 3 s with 10 revolutions gives 0.15 m
        // each. With fewer than two, A stays empty while revs is still reported.
        if (m.revs >= 2) m.A = r.V / m.revs * r.T;
    }
    return r;
}

QString DurationText(double seconds)
{
    return vb::format(seconds, QStringLiteral("0.0"));
}

QString SpeedText(double v)
{
    return vb::format(v, QStringLiteral("0.000"));
}

QString CoefficientText(double a)
{
    return vb::format(a, QStringLiteral("0.000"));
}

}  // namespace basin
