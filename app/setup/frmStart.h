// The start screen, the program's entry: a borderless rounded picture window with the product
// name, version and maker lines, a progress bar and a station line. When the bar is full (or at
// a click on the window or one of its texts) it checks the libraries, closes itself and starts
// the program, exactly once.
#pragma once

#include <QImage>
#include <QList>
#include <QWidget>
#include <array>
#include <functional>

#include "model/GlobalState.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace platform {
class SettingsStore;
}

namespace setup {

class frmStart : public QWidget {
    Q_OBJECT
public:
    // The two steps that follow the start screen: the library check (its boxes may stay open
    // for a while) and the program start, which shows the main window.
    struct Program {
        std::function<void()> ControlLibrary;
        std::function<void()> StartProgram;
    };

    frmStart(modMain::GlobalState& g, platform::SettingsStore& store, Program program);
    ~frmStart() override;

    // The start sequence: shape, texts, picture rule, outlines, shadow, timer, StartOpen, show.
    void Form_Load();
    // Gives the outline copies of every text its text, colour and place.
    void ShadowLabels();
    // Ends the start screen and starts the program (only the first call does anything).
    void SpeedLoad();
    // One tick of the progress timer.
    void Timer1Tick();

    // The delivered pictures (500 x 300 pixels each).
    static const QList<QImage>& ImageList1();
    // The picture shown (1-based; 0 before the load).
    int pictureIndex() const { return picture_; }
    // How often the program start ran (0 or 1).
    int programStarts() const { return starts_; }

    // Every text is a family of five labels: [0] the text, [1..4] its outline.
    using LabelFamily = std::array<QLabel*, 5>;
    LabelFamily lblNameProduct{}, lblRemark{}, lblVer{}, lblPropertyMain{}, lblProperty{}, lblHPE{};
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The progress step. The bar fills in about 4.5 s at the desktop's timer pace.
    static constexpr int Timer1Interval = 15;
    // The pause after the full bar.
    static constexpr int FullBarPauseMs = 1000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The families in the order of StartLabels().
    std::array<LabelFamily*, 6> families();
    void SetDropShadow();

    modMain::GlobalState& g_;
    platform::SettingsStore& store_;
    Program program_;
    QTimer* pause_ = nullptr;
    int picture_ = 0;
    int starts_ = 0;
    bool speedLoadRun_ = false;
};

}  // namespace setup
