/*
 * Keeps the global state consistent when a record is emptied, closed or changes its length and
 * when the channel set is edited, and derives small facts from the channel fields. The functions
 * work in place on the state they are given, and ChannelOnN is a stored count, so it has to be
 * recounted after ChannelOn changes. With a record open, a channel edit goes through
 * KeepRecordChannels, which puts the record's channels back and hands the wanted ones to
 * HoldSetup. That decision reads the Solid fields, which CloseRecord resets.
 */
#include "model/StateProcedures.h"

#include <algorithm>
#include <memory>

#include <QStringList>

#include "model/NextSetup.h"
#include "text/DateTime.h"

namespace modMain {

namespace {

// Frames of the sample store in use, clamped to its capacity.
int32_t framesInUse(const SampleStore& s)
{
    return std::clamp(s.DataN, 0, DataNGlobal);
}

}  // namespace

GlobalState& State()
{
    // Built on the first call and kept on the heap until the program ends; later calls return the
    // same object.
    static const std::unique_ptr<GlobalState> instance = std::make_unique<GlobalState>();
    return *instance;
}

void ClearData(GlobalState& g)
{
    ClearDescriptionAndChannels(g, vb::nowOle());
    // Only frames 1..DataN are zeroed, in all slots, switched on or not. DataN is read after the
    // call above, so its value there sets the range.
    const int32_t frames = framesInUse(g);
    for (int32_t c = 1; c <= ChannelsPerFrame; ++c) {
        for (int32_t f = 1; f <= frames; ++f) {
            // Writing only non-zero codes leaves untouched pages of the store unallocated.
            int16_t& code = g.DataSignal[FrameSlot(f, c)];
            if (code != 0) code = 0;
        }
    }
}

void SetFramesHeld(GlobalState& g, int32_t frames)
{
    const int32_t before = FramesHeld(g);
    const int32_t n = framesInUse(g);
    // 0 is stored when the count reaches DataN, so DataValidN is a limit only while it is below
    // the frames in use.
    g.DataValidN = frames >= n ? 0 : std::max(frames, 0);
    const int32_t held = FramesHeld(g);
    // A window that covered the whole record follows the new length, any other is only trimmed.
    // With 1000 frames before and 1500 held now, 1..1000 becomes 1..1500; with 500 held, 600..800
    // becomes 500..500.
    if (g.WindowBegin <= 1 && g.WindowEnd >= before) g.WindowEnd = held;
    g.WindowEnd = std::min(g.WindowEnd, held);
    // The inner max keeps the upper bound at 1 when nothing is held, since std::clamp needs low <=
    // high.
    g.WindowBegin = std::clamp(g.WindowBegin, 1, std::max(g.WindowEnd, 1));
    if (g.SelectBegin > held) {
        g.SelectBegin = 0;
        g.SelectEnd = 0;
    }
    g.SelectEnd = std::min(g.SelectEnd, held);
}

void AccountChannelOnN(ChannelModel& g)
{
    g.ChannelOnN = static_cast<int32_t>(std::count(g.ChannelOn.begin(), g.ChannelOn.end(), 1));
}

bool ContinuousRecordOpen(const GlobalState& g)
{
    return g.ModeRec == 0 && g.SolidChannelOnN > 0;
}

// Forgets where the record came from and what was measured on it; samples and channel settings
// stay. Afterwards ContinuousRecordOpen is false, because SolidChannelOnN is 0.
void CloseRecord(GlobalState& g)
{
    g.SolidChannelOn.fill(0);
    g.SolidChannelOnN = 0;
    g.SolidChannelDifferential = 0;
    g.SolidBlockN = 0;
    g.SolidBlock = 1;
    g.SolidBlockScale = 1;
    g.SolidHeaderSize = 0;
    g.SolidSampleN = 0;
    g.PathFileData.clear();
    g.CutTurnN = 0;
    g.OtmetchickN = 0;
    g.FreqRotorBegin = g.FreqRotorEnd = 0;
    g.FreqRotorPercent1 = g.FreqRotorPercent2 = 0;
    g.FreqRotorText.clear();
    g.SelectBegin = 0;
    g.SelectEnd = 0;
}

QString KeptChannels::message() const
{
    // Channels 3 and 5 plus the differential mode give "каналы 3, 5, дифференциальный режим" in
    // the brackets.
    if (!any()) return QString();
    QStringList what;
    if (!channels.empty()) {
        QStringList numbers;
        for (int32_t n : channels) numbers << QString::number(n);
        what << (channels.size() == 1 ? QStringLiteral("канал ") : QStringLiteral("каналы ")) + numbers.join(QStringLiteral(", "));
    }
    if (differential) what << QStringLiteral("дифференциальный режим");
    return QStringLiteral("Открыта запись: она показывается с теми каналами, с которыми записана.\r\n"
                          "Изменение набора каналов (") +
           what.join(QStringLiteral(", ")) + QStringLiteral(") будет применено при следующем измерении.");
}

KeptChannels KeepRecordChannels(GlobalState& g, bool recordOpen, MeasurementSetup next,
                                const PerChannel<int32_t>& before, const PerChannel<int32_t>& viewBefore,
                                int32_t differentialBefore)
{
    KeptChannels kept;
    // The wanted channels must be copied before the loop below overwrites them in g, or the next
    // measurement would get the old set.
    next.ChannelOn = g.ChannelOn;
    next.ChannelDifferential = g.ChannelDifferential;
    if (!recordOpen) {
        HoldSetup(g, false, next);
        return kept;
    }
    constexpr int32_t derivedType = 13;
    const bool continuous = ContinuousRecordOpen(g);
    for (int32_t n = 1; n <= ChannelsPerFrame; ++n) {
        const std::size_t s = ChannelSlot(n);
        const bool on = g.ChannelOn[s] == 1;
        // Derived channels are passed over, so a change to them takes effect in the open record at
        // once.
        if (g.ChannelType[s] == derivedType || on == (before[s] == 1)) continue;
        // A channel a continuous record lacks (made in memory) may be switched off in it.
        if (continuous && !on && g.SolidChannelOn[s] != 1) continue;
        kept.channels.push_back(n);
        g.ChannelOn[s] = before[s];
        // The view flag goes back with the switch, so a restored channel is shown or hidden as
        // before the edit.
        g.ChannelView[s] = viewBefore[s];
    }
    if (g.ChannelDifferential != differentialBefore) {
        g.ChannelDifferential = differentialBefore;
        kept.differential = true;
    }
    AccountChannelOnN(g);
    HoldSetup(g, true, next);
    return kept;
}

int32_t AccountChannelViewN(const ChannelModel& g)
{
    int32_t n = 0;
    for (std::size_t s = 0; s < g.ChannelOn.size(); ++s)
        if (g.ChannelOn[s] == 1 && g.ChannelView[s] != 0) ++n;
    return n;
}

int32_t DetectChannelOtmetchick(const ChannelModel& g)
{
    for (int32_t c = 1; c <= ChannelsPerFrame; ++c)
        if (g.ChannelType[ChannelSlot(c)] == 3 && g.ChannelOn[ChannelSlot(c)] != 0) return c;
    return 0;
}

void ControlActiveChannel(const ChannelModel& g, const std::function<void(int32_t)>& selectActiveChannel)
{
    // Counting down leaves the lowest matching number in each variable.
    int32_t firstOn = 0, firstShown = 0;
    for (int32_t c = ChannelsPerFrame; c >= 1; --c) {
        const std::size_t s = ChannelSlot(c);
        if (g.ChannelOn[s] != 0) firstOn = c;
        if ((g.ChannelOn[s] & g.ChannelView[s]) != 0) firstShown = c;
    }
    if (firstOn == 0) return;
    // With no switched-on channel shown, the lowest switched-on one is selected even if the active
    // number is valid. With none on, the callback is not called.
    if (firstShown == 0) {
        selectActiveChannel(firstOn);
    } else if (ActiveChannelOrNone(g) == 0) {
        // An active channel outside 1..32 (0 after ClearData) would be used as an index.
        selectActiveChannel(firstShown);
    }
}

int32_t ColorWithChannelCode(int32_t color, int32_t n)
{
    // Bit k of n goes to colour bit kColorBit[k].
    static constexpr int kColorBit[6] = {0, 1, 8, 9, 16, 17};
    for (int k = 0; k < 6; ++k) {
        const int32_t mask = int32_t{1} << kColorBit[k];
        color = ((n >> k) & 1) ? (color | mask) : (color & ~mask);
    }
    return color;
}

void SetColorChannelCode(ChannelModel& g, int32_t n)
{
    if (!IsChannelNumber(n)) return;
    g.ChannelColor[ChannelSlot(n)] = ColorWithChannelCode(g.ChannelColor[ChannelSlot(n)], n);
}

void DetectPlaceDirect(GlobalState& g, const QString& text, int32_t n)
{
    DetectPlaceDirect(g, g, text, n);
}

void DetectPlaceDirect(const LookupTables& tables, ChannelModel& channels, const QString& text, int32_t n)
{
    if (!IsChannelNumber(n)) return;
    // First entry of the table (in table order) that occurs in the text, as it stands there.
    const auto firstKnown = [&text](const QStringList& table) {
        // Table order decides, not the position in the text, so a longer entry must stand before a
        // shorter one it contains. Empty entries are skipped because they would match at 0;
        // without a match the whole text is used.
        for (const QString& entry : table) {
            if (entry.isEmpty()) continue;
            const qsizetype at = text.indexOf(entry, 0, Qt::CaseSensitive);
            if (at >= 0) return text.mid(at, entry.size());
        }
        return text;
    };
    const std::size_t s = ChannelSlot(n);
    channels.ChannelPlace[s] = firstKnown(tables.PlaceName);
    channels.ChannelDirection[s] = firstKnown(tables.DirectionName);
    channels.SensorName[s] = text;
}

bool IsOrbitPair(const ChannelModel& g, int32_t i)
{
    // The upper bound is exclusive because the partner is channel i + 1. Only the partner's switch
    // is tested, not that of i.
    if (i < 1 || i >= ChannelLimit(g)) return false;
    const std::size_t a = ChannelSlot(i), b = ChannelSlot(i + 1);
    if (g.ChannelOn[b] != 1) return false;
    const bool sameKind =
        (g.ChannelType[a] == 0 && g.ChannelType[b] == 0) || (g.ChannelType[a] == 1 && g.ChannelType[b] == 1);
    return sameKind && g.ChannelPlace[a] == g.ChannelPlace[b] &&
           g.ChannelDirection[a] != g.ChannelDirection[b];
}

void CopySignalFloat(GlobalState& g)
{
    const int32_t frames = framesInUse(g);
    for (int32_t c = 1; c <= ChannelsPerFrame; ++c) {
        // A switched-off channel's slots are not written and keep their earlier values.
        if (g.ChannelOn[ChannelSlot(c)] == 0) continue;
        for (int32_t f = 1; f <= frames; ++f) {
            const std::size_t k = FrameSlot(f, c);
            g.DataSignalFloat[k] = static_cast<double>(g.DataSignal[k]);
        }
    }
    // The frames beyond the record (of a larger one before) give their memory back.
    g.DataSignalFloat.releasePagesFrom(static_cast<std::size_t>(frames) * ChannelsPerFrame);
}

}  // namespace modMain
