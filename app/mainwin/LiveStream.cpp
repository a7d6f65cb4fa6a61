/*
 * Starts and stops the library's stream under the module gate and mirrors its buffer into the
 * global state's sample store. StreamCopy first polls the library's two counters, then copies
 * through the ring or, where that is refused, as a whole plain store, and from the old and new
 * counters works out which frames changed. Its reset must come before the first copy of a stream,
 * since it records the channels that are off and lays out the store.
 */
#include "mainwin/LiveStream.h"

#include <algorithm>

#include "model/DllBinding.h"
#include "model/ModuleGate.h"
#include "model/StateProcedures.h"

namespace dll {
inline DllExport<decltype(::StartPotok)> StartPotok{"StartPotok"};
inline DllExport<decltype(::CopySignalData)> CopySignalData{"CopySignalData"};
inline DllExport<decltype(::CopySignalRing)> CopySignalRing{"CopySignalRing"};
inline DllExport<decltype(::StopPotok)> StopPotok{"StopPotok"};
inline DllExport<decltype(::PotokThreadCode)> PotokThreadCode{"PotokThreadCode"};
}  // namespace dll

namespace mainwin {

int32_t StartLiveStream(modMain::GlobalState& g, QString& serial)
{
    char moduleSerial[16] = {};
    int32_t status = 0;
    {
        const modMain::ModuleGate::Hold hold;
        status = dll::StartPotok(g.ChannelOnN, g.ChannelOn.data(), g.ChannelType.data(), g.ChannelGain.data(), g.DataN,
                                 &g.FreqDescR, g.BufferRefreshN, g.InputMode, g.SynchroAdType, g.SynchroAdMode,
                                 g.SynchroAdChannel, g.SynchroAdPorog, moduleSerial, g.ChannelDifferential);
    }
    // On a failed start the caller's text keeps its earlier value.
    if (status == 0) serial = ModuleSerialText(moduleSerial);
    return status;
}

QString ModuleSerialText(const char (&serial)[16])
{
    // The length is given because a serial filling all 16 characters has no terminator; a shorter
    // one is cut at its first null.
    const QString s = QString::fromLatin1(serial, 16).section(QChar(0), 0, 0).trimmed();
    return s.isEmpty() ? QStringLiteral("?") : s;
}

int32_t StopLiveStream(int32_t& scrolled)
{
    const modMain::ModuleGate::Hold hold;
    return dll::StopPotok(&scrolled);
}

bool LiveStreamHasFrames()
{
    int32_t filled = 0;
    int32_t scrolled = 0;
    return dll::CopySignalData(nullptr, &filled, &scrolled) == 0 && (filled > 0 || scrolled != 0);
}

int32_t LiveStreamThreadCode()
{
    return dll::PotokThreadCode();
}

void StreamCopy::reset(modMain::GlobalState& g, bool ring)
{
    // Must run before the members are cleared: it needs the previous stream's off_ to put those
    // slots back.
    end(g);
    *this = StreamCopy{};
    // While the stream runs every frame of the store is shown: the frames not yet filled carry
    // the first block's means.
    modMain::SetFramesHeld(g, g.DataN);
    for (std::size_t c = 0; c < off_.size(); ++c) off_[c] = g.ChannelOn[c] != 1;
    allOn_ = std::none_of(off_.begin(), off_.end(), [](bool off) { return off; });
    if (ring && g.DataN > 0) g.DataSignal.makeRing(static_cast<std::size_t>(g.DataN) * modMain::ChannelsPerFrame);
}

bool StreamCopy::copy(modMain::GlobalState& g, int32_t& first, int32_t& last)
{
    int32_t filled = 0;
    int32_t scrolled = 0;
    if (dll::CopySignalData(nullptr, &filled, &scrolled) != 0) return false;
    if (filled == lastFilled_ && scrolled == lastScrolled_ && !rewritten_) return false;
    int32_t origin = 0;
    // The size test matters when DataN has changed since the reset: the library is told DataN
    // frames, which must match the ring exactly.
    const bool ring = g.DataSignal.ring() &&
                      g.DataSignal.ringElements() == static_cast<std::size_t>(g.DataN) * modMain::ChannelsPerFrame &&
                      dll::CopySignalRing(g.DataSignal.ringData(), g.DataN, rewritten_ ? 1 : 0, &g.RecordPosition,
                                          &g.RecordFrames, &origin) == 0;
    if (ring) {
        g.DataSignal.setOrigin(static_cast<std::size_t>(origin) * modMain::ChannelsPerFrame);
    } else {
        // Once plain, the store stays so for later copies, until a reset asks for a ring again.
        end(g);
        dll::CopySignalData(g.DataSignal.data(), &g.RecordPosition, &g.RecordFrames);
    }
    // The unsigned difference survives a wrap of the counter: from 2147483647 to -2147483648 is 1.
    // A counter that went back gives a huge value, which counts as a full change below.
    const int64_t scroll = static_cast<uint32_t>(g.RecordFrames) - static_cast<uint32_t>(lastScrolled_);
    const bool everything = !copied_ || rewritten_ || lastFilled_ == 0 || g.RecordFrames != lastScrolled_;
    // With DataN 1000 and a full store, a scroll of 50 gives {50, 951, 1000}: the old frames moved
    // down by 50 and only the last 50 are new. first and last still span 1 to 1000 then.
    if (!copied_ || rewritten_ || lastFilled_ == 0 || scroll < 0 || scroll >= std::max(g.DataN, 1))
        change_ = {-1, 1, std::max(g.DataN, 1)};
    else
        change_ = {static_cast<int32_t>(scroll), std::max<int32_t>(1, lastFilled_ - static_cast<int32_t>(scroll) + 1),
                   g.RecordPosition};
    // Beyond the fill position every channel holds its first block's mean: all frames there are
    // equal when the stream writes every slot (a channel that is off keeps an earlier record's
    // codes in its slot).
    change_.sameFrom = allOn_ && g.RecordPosition >= 0 && g.RecordPosition < g.DataN ? g.RecordPosition + 1 : 0;
    first = everything ? 1 : lastFilled_ + 1;
    last = everything ? std::max(g.DataN, 1) : g.RecordPosition;
    copied_ = true;
    rewritten_ = false;
    filled_ = filled_ || g.RecordFrames != 0 || g.RecordPosition >= g.DataN;
    // Taken from the copy, not from the poll above, so frames that arrived between the two are not
    // reported twice.
    lastFilled_ = g.RecordPosition;
    lastScrolled_ = g.RecordFrames;
    return true;
}

int32_t StreamCopy::framesMeasured(const modMain::GlobalState& g) const
{
    if (!copied_) return 0;
    const int32_t n = std::max(g.DataN, 0);
    return filled_ ? n : std::clamp(lastFilled_, 0, n);
}

}  // namespace mainwin
