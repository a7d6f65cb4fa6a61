// Change notifications beside the global state, for what happens outside the one ordered
// recompute (RefreshAll): a block of samples appended while measuring, the samples replaced by
// an open, an edit or a block read, the active channel or the channel configuration changed.
// Emitters call the notify functions after they changed the state; views connect in their
// constructors. The state and these signals belong to the GUI thread.
#pragma once

#include <QObject>
#include <cstdint>

namespace modMain {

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
    // Frames first..last (1-based) were written while measuring.
    void notifySamplesAppended(int32_t first, int32_t last)
    {
        ++generation_;
        emit samplesAppended(first, last);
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

signals:
    void samplesReplaced();
    void samplesAppended(int32_t first, int32_t last);
    void fileOpened();
    void activeChannelChanged();
    void channelsChanged();

private:
    uint64_t generation_ = 0;
};

}  // namespace modMain
