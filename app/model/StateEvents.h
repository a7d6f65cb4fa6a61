// Change notifications beside the global state, for what happens outside the one ordered
// recompute (RefreshAll): the samples a copy changed while measuring, the samples replaced by
// an open, an edit or a block read, the active channel or the channel configuration changed.
// Emitters call the notify functions after they changed the state; views connect in their
// constructors. The state and these signals belong to the GUI thread.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

namespace modMain {

// How a copy while measuring changed the sample store: its frames moved `shift` frames toward
// the beginning (the scroll since the copy before) and frames first..last (1-based) are new; a
// negative shift: every frame is new. Frames sameFrom..DataN (0: none) are all equal in all 32
// slots (the store of a stream of all channels beyond its fill position).
struct SamplesChange {
    int32_t shift = -1;
    int32_t first = 1;
    int32_t last = 0;
    int32_t sameFrom = 0;
};

class StateEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The sample store's contents changed as a whole (open, edit, block read, import). Bumps
    // the data generation, which caches key their results on.
    void notifySamplesReplaced()
    {
        ++generation_;
        emit samplesReplaced();
    }
    // A copy changed the store while measuring.
    void notifySamplesChanged(const SamplesChange& change)
    {
        ++generation_;
        emit samplesChanged(change);
    }
    // A data file was opened: its samples replaced the store (samplesReplaced), and views that
    // show a part of the record start again from the whole record (fileOpened).
    void notifyFileOpened()
    {
        notifySamplesReplaced();
        emit fileOpened();
    }
    void notifyActiveChannelChanged() { emit activeChannelChanged(); }
    void notifyChannelsChanged() { emit channelsChanged(); }

    // Changes whenever the samples change; a result computed at one generation is stale at
    // another.
    uint64_t dataGeneration() const { return generation_; }

    // The sample store holds no samples: at the program's start, and once the recording
    // set-up's Apply has emptied it. It stays so until its samples change (an open, a
    // measurement, an edit), and until then it holds nothing that an unsaved-data question
    // would keep from being lost.
    void markStoreEmpty() { emptyAt_ = generation_; }
    bool storeEmpty() const { return emptyAt_ == generation_; }
    // The store holds a record: frames measured, opened or made since it was last emptied. The
    // empty store is none: nothing of it is saved, exported, copied or shown as a value.
    bool holdsRecord() const { return !storeEmpty(); }

signals:
    void samplesReplaced();
    void samplesChanged(const modMain::SamplesChange& change);
    void fileOpened();
    void activeChannelChanged();
    void channelsChanged();

private:
    uint64_t generation_ = 0;
    std::optional<uint64_t> emptyAt_;  // the generation the store was emptied at
};

}  // namespace modMain
