// "Проигрыватель": plays the active channel of the record in memory as sound. The channel is
// written as a mono 16-bit WAVE file at one of nine standard audio rates, whatever rate it was
// sampled at, so that a slow vibration signal played faster moves up into the audible range;
// the window shows the channel's envelope over the whole record and runs a cursor across it
// while the sound plays.
//
// The file lives in the user's cache folder ($XDG_CACHE_HOME/Quandrell, the program's folder is
// not writable on Linux). It is written when the window opens, after every change of the data
// (the recomputes that follow one another are taken together: the file is written again and the
// envelope redrawn once they pause, at most a few times a second while a measurement runs), and
// when Play finds it out of date (a new rate chosen since the last write). The cursor
// follows the time since Play, in steps of one 100 ms tick, and stops when it leaves the
// picture or the sound has ended. A file that cannot be written is reported in the info text.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "sound/SoundOutput.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace signalview {
class PictureBox;
}

namespace services {

// The playback rates of the rate list, in Hz, and their texts.
inline constexpr std::array<int32_t, 9> PlayerRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
QString PlayerRateText(int index);

// The cursor after Play: `ticks` whole 100 ms ticks have passed. It moves by the
// picture width over the play time per tick, rounded (halves to even); when that rounds to 0
// (a play time of more than twice the width in ticks) it moves by the exact fraction instead,
// so that it still crosses the picture. done: it has left the picture or the sound has ended.
struct PlayerCursor {
    int32_t x = 0;
    bool done = false;
};
PlayerCursor CursorAfter(int32_t width, int32_t frames, int32_t rate, int64_t elapsedMs);
inline constexpr int PlayerTickMs = 100;

// Pixels per unit of the active channel's envelope for a picture `height` high: the channel's Y
// scale value maps to half the height; without one (-1 unset, 0) the channel's largest deviation
// in the visible window (at least one code) does.
double PlayerEnvelopeScale(const modMain::GlobalState& g, int32_t channel, int32_t height);

// $XDG_CACHE_HOME/Quandrell/Quandrell.wav ($HOME/.cache when unset); the folder is made when
// missing.
QString PlayerSoundFilePath();

}  // namespace services

class frmPlayerSound : public QDialog, public modMain::IRefreshTarget {
    Q_OBJECT
public:
    // output: where the sound goes (nullptr: the program's sound output, shared by every
    // player window of the main window, so that closing the window does not cut the sound off).
    frmPlayerSound(modMain::AppContext& ctx, QWidget* parent = nullptr,
                   std::unique_ptr<platform::SoundOutput> output = nullptr);
    ~frmPlayerSound() override;

    // Writes the sound file at the chosen rate and draws the envelope.
    void BuildWaveFile();
    void cmdPlay_Click();
    void Timer1_Timer();

    // IRefreshTarget: the data changed; the file is out of date, and is written again and the
    // envelope redrawn soon.
    void refreshAll(const modMain::RefreshPass& pass) override;

    // Where the cursor's time comes from (milliseconds, monotonic); tests set a fake clock.
    void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    // Writes the file and redraws the envelope now, when a change of the data asked for it.
    void followDataNow();

    bool built() const { return built_; }
    int32_t rate() const { return rate_; }
    int32_t cursorX() const { return p_; }
    bool cursorRunning() const { return Timer1->isActive(); }
    int fileWrites() const { return writes_; }
    int envelopeDraws() const { return draws_; }
    QString filePath() const { return path_; }
    const QImage& picture() const;
    platform::SoundOutput& output() { return *output_; }

    signalview::PictureBox* pctSignal = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbFreqDescWave = nullptr;
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void cmbFreqDescWave_Click(int index);
    void drawEnvelope();
    void drawCursor(int32_t x);
    void followRecord();

    modMain::AppContext& ctx_;
    modMain::GlobalState& g_;
    std::optional<modMain::OpenWindowScope> open_;
    platform::SoundOutput* output_ = nullptr;
    std::unique_ptr<platform::SoundOutput> ownOutput_;
    std::function<int64_t()> clock_;
    QString path_;
    int32_t rate_ = 48000;
    bool built_ = false;
    int32_t W_ = 0, H_ = 0;
    int32_t p_ = 0;
    int32_t writtenFrames_ = 0;  // frames of the file written last
    int32_t playFrames_ = 0;     // frames of the sound that plays
    int32_t playRate_ = 0;    // the rate the sound plays at
    int64_t playStart_ = 0;
    int writes_ = 0;
    int draws_ = 0;
    QTimer envelopeTimer_;
    QElapsedTimer sinceEnvelope_;
};
