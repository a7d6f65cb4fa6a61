// The measurement run: the command "Пуск измерений" (F9) starts a measurement with the E14-140
// through the library, either streaming into memory (ModeRec other than 0) or recording
// straight into a data file (ModeRec 0); while it runs the 1 ms timer copies the newest frames
// into the sample store, checks them and recomputes the open views; a second press, or the end
// of a file recording that the library reports, stops it in the next tick. The run also owns
// the automatic start after start-up, the animation of the notification-area icon and the
// block-by-block viewing of a continuous record once it is on disk.
//
// The run drives the run state (RunState): Idle -> Starting at the press -> Measuring once the
// library has started -> Stopping at the stop request -> Idle when the stop has completed. The
// main window's check mark, caption and measuring lock follow that state.
//
// A tick copies only when the library's counters have moved (or the store was changed in place
// meanwhile, which the next copy undoes), and at most once per refresh interval (20 ms): views
// draw into their own images, so the picture follows the data at up to 50 pictures a second
// whatever the module's block rate. The copy, the live checks and the recompute of new frames
// run in three consecutive ticks, each a pass over the whole sample store, so that the window's
// events are handled between them; a stop does all of it at once.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "mainwin/LiveStream.h"
#include "mainwin/RunRules.h"
#include "model/AppContext.h"

namespace mainwin {

class MainTimer;

// What the run needs of the main window.
class RunWindow {
public:
    virtual ~RunWindow() = default;

    virtual MainTimer& timerRecord() = 0;         // TimerRecord: the polling tick
    virtual MainTimer& timerIcon() = 0;           // TimerIcon: the icon's animation
    virtual MainTimer& timerRunAutoRecord() = 0;  // TimerRunAutoRecord: the automatic start

    // Enables or disables a menu item (and its toolbar button).
    virtual void setItemEnabled(const QString& item, bool on) = 0;
    // The block controls of continuous records.
    virtual void showBlockControls(const BlockControls& controls) = 0;
    // The notification-area icon shows image n (1 at rest, 2..15 while measuring).
    virtual void setTrayImage(int n) = 0;
    // The hourglass pointer over the program, and back.
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run.
    virtual void processEvents() = 0;
    // Runs a command another module registered under this name; nothing when none did.
    virtual void runCommand(const QString& name) = 0;
    // "Данные не сохранены, продолжить?" when it applies; false when the user said no.
    virtual bool unsavedDataQuestion() = 0;
    // A recording to a file has ended: the data in memory are that continuous record's.
    virtual void continuousRecordWritten(const QString& path) = 0;
};

class MeasurementRun : public QObject {
    Q_OBJECT
public:
    // Copies and recomputes while measuring happen at most this often by default.
    static constexpr int kRefreshIntervalMs = 20;

    MeasurementRun(modMain::AppContext& ctx, std::unique_ptr<RunWindow> window, QObject* parent = nullptr);
    // A measurement still running (a window torn down in the middle) is stopped in the library.
    ~MeasurementRun() override;

    // The click of "Пуск измерений": starts when idle, asks for the stop while measuring.
    void Record();
    // The ticks of the run's timers.
    void TimerRecordTick();
    void TimerIconTick();
    void TimerRunAutoRecordTick();

    // The block items of "Блоки" (nothing while measuring or without a continuous record).
    void Block(BlockCommand command);
    // Reads the shown block (SolidBlock at SolidBlockScale) of the continuous record at
    // PathFileData into the sample store and redraws.
    // Reads the block now set; false when it could not be read, the block shown before (`before`) kept.
    bool SubReadSolidBlock(BlockPosition before);
    // The block controls' states, run by every refresh of the main menu.
    void RefreshToolbarMainMenuSolidBlock();

    // The shortest time between two copies-and-recomputes while measuring (tests set 0).
    void setRefreshInterval(int ms) { refreshIntervalMs_ = ms; }

    // What the run has done since it was made: timer ticks while measuring, ticks that copied
    // new frames, recomputes, the frames the latest copy had seen the module deliver (filled +
    // scrolled out), and the time spent in ticks: in all, and the longest tick of each step
    // (copy, checks, recompute; a tick that stops the measurement is not counted).
    struct Counters {
        int64_t ticks = 0;
        int64_t copies = 0;
        int64_t recomputes = 0;
        int64_t framesDelivered = 0;
        double busyMs = 0;
        std::array<double, 3> longestStepMs{};
    };
    const Counters& counters() const { return counters_; }

private:
    void start();
    void tick();
    void returnToIdle();
    bool copyStream();
    bool copyPreview();
    void endLiveRun();
    void stopSequence();
    void readBlock(BlockCommand command);
    void takeRecordBefore();
    void restoreAfterFailedStart();
    void failStartAtTheCall(int32_t status);
    void abandonStart(int32_t status);
    bool measuredNothing(int32_t& status);
    void takeStore();

    modMain::AppContext& ctx_;
    std::unique_ptr<RunWindow> window_;
    int refreshIntervalMs_ = kRefreshIntervalMs;
    QElapsedTimer sinceCopy_;
    // The step the next tick takes: copy new frames, check them, recompute the views.
    enum class Stage { Copy, Check, Recompute } stage_ = Stage::Copy;
    Counters counters_;

    // Fixed at the start for the whole measurement (the set-up may change the settings meanwhile).
    bool acquiring_ = false;                     // the library streams or records for the run
    int32_t mode_ = 1;                           // ModeRec of this measurement
    std::array<int32_t, 32> channelOn_{};        // the channels recorded
    QString recordPath_;                         // the file of a recording to a file
    // The copy of a stream, and the preview's counters at its latest copy.
    StreamCopy stream_;
    bool copied_ = false;
    int32_t lastFilled_ = 0;
    int32_t lastScrolled_ = 0;  // the preview's wrap counter
    // The record as it was at the press, taken in one place before the start changes anything
    // and put back whole when the start fails: refused at the call, or reported by the stream or
    // the recording before their first frame (or stopped before it, so that nothing was measured).
    // The store's frames are not in it: nothing writes them before the new record's first frames.
    struct RecordBefore;
    std::unique_ptr<RecordBefore> before_;
    // The new record's first frames have arrived and the store is its own.
    bool storeTaken_ = false;
};

}  // namespace mainwin
