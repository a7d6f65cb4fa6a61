// The library's streaming into memory as the program drives it: the start with the state's
// channel and synchronisation settings, the stop, and the copy of the newest frames into the
// sample store, taken only when the library's counters have moved. The measurement run and the
// stationary mode both stream through these.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "model/GlobalState.h"
#include "model/StateEvents.h"

namespace mainwin {

// StartPotok with the state's channels, gains, buffer (DataN frames), rate (FreqDescR, set to
// the rate the module took), block (BufferRefreshN frames) and synchronisation, under the
// module gate. Returns the library's status; on success `serial` is the module's serial number.
int32_t StartLiveStream(modMain::GlobalState& g, QString& serial);

// The module's serial number from its 16-character buffer; "?" when it gives none.
QString ModuleSerialText(const char (&serial)[16]);

// StopPotok under the module gate; `scrolled` receives the frames scrolled out in all.
int32_t StopLiveStream(int32_t& scrolled);

// Whether the stream has delivered a frame since its start.
bool LiveStreamHasFrames();

// The code of the stream's thread: 0 while it runs, 5 once it ended on a stop request, else the
// step that ended it (6: the module refused to start).
int32_t LiveStreamThreadCode();

// The copy of the streaming buffer into DataSignal (RecordPosition and RecordFrames follow the
// library's counters). As a ring the store takes only the frames that arrived since the previous
// copy, each at its place in the ring, and shows them oldest first from its moved origin; else
// every copy writes the whole store. The slots of the channels that are off are never written:
// they keep their codes at their places for the whole stream, and the store turned plain again
// has them where they were before it.
class StreamCopy {
public:
    // A fresh stream: nothing copied yet. With `ring` the store becomes a ring of DataN frames
    // where they make whole pages; otherwise, and without `ring`, it is ordinary memory. The
    // store's frames keep their values either way.
    void reset(modMain::GlobalState& g, bool ring);

    // Copies when the library has delivered frames since the previous copy, or the store was
    // changed since (rewritten): true then, with the frames of the store that changed (after the
    // previous fill position, or all of them after a scroll, on the first copy, whose block
    // means stand in every frame not yet filled, and after a change of the store).
    bool copy(modMain::GlobalState& g, int32_t& first, int32_t& last);

    // The store was changed in place (a data window, a filter): the next copy writes every frame
    // of the stream afresh, whether or not new frames have arrived, so that the record is the
    // stream's again, whole.
    void rewritten() { rewritten_ = true; }

    // The store ordinary memory again, oldest frame first, the slots of the channels that are
    // off where they stood before the stream: the end of a stream.
    void end(modMain::GlobalState& g) const { g.DataSignal.makePlain(off_); }

    // Whether a copy has been taken since the reset.
    bool copied() const { return copied_; }

    // The frames of the store that the stream had measured by the latest copy: DataN once the
    // store has filled (or scrolled), else the frames filled so far; 0 before the first copy.
    // The frames after them hold the first block's means, painted for the live display only.
    int32_t framesMeasured(const modMain::GlobalState& g) const;

    // How the latest copy changed the store.
    using Change = modMain::SamplesChange;
    const Change& change() const { return change_; }

private:
    Change change_;
    bool copied_ = false;
    bool rewritten_ = false;
    bool filled_ = false;                                // the store has filled once since the reset
    std::array<bool, modMain::ChannelsPerFrame> off_{};  // the slots the stream never writes
    bool allOn_ = false;                                  // none of them: it writes every slot
    int32_t lastFilled_ = 0;
    int32_t lastScrolled_ = 0;
};

}  // namespace mainwin
