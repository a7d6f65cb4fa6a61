// "Генератор": adds a sine or square test signal with a constant component to one channel of
// the record in memory, or clears that channel, then has everything recomputed and redrawn.
// The values live in the window; Add stores them (section "Generator"). Add and Clear are
// disabled while a measurement runs: the next copy from the module would overwrite the frames.
#pragma once

#include <QDialog>
#include <array>

#include "model/AppContext.h"
#include "services/GeneratorSignal.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QSlider;

class frmGenerator : public QDialog {
    Q_OBJECT
public:
    explicit frmGenerator(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Writes the current values into the frame captions.
    void OutValue();

    void cmdAdd_Click();
    void cmdClear_Click();

    QGroupBox* fraN = nullptr;
    QGroupBox* fraA = nullptr;
    QGroupBox* fraF = nullptr;
    QGroupBox* fraS = nullptr;
    QGroupBox* FrameC = nullptr;
    QSlider* sldN = nullptr;
    QSlider* sldA = nullptr;
    QSlider* sldF1 = nullptr;
    QSlider* sldF2 = nullptr;
    QSlider* sldS = nullptr;
    QSlider* SliderC = nullptr;
    std::array<QRadioButton*, 2> optType{};
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClose = nullptr;

    const services::GeneratorValues& values() const { return v_; }

private:
    void sldF1_Change();
    void followMeasuring();
    // Refuses the command without a record in memory (with a message); true when there is one.
    bool haveRecord() const;
    // After the samples of the channel were rewritten: the record counts as unsaved, the views
    // learn of the new samples and everything is recomputed.
    void samplesWritten();

    modMain::AppContext& ctx_;
    services::GeneratorValues v_;
    bool loading_ = false;
};
