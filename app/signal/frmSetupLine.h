// The line dialog "Свойства линий": the colour of channel LineChannel picked from 125 colour
// cells, and the pen widths of its curve in the signal and the spectrum views. Changes reach
// the channel model only through ОК; the channel set-up stores them with its own settings.
#pragma once

#include <QDialog>
#include <array>

#include "model/AppContext.h"
#include "signal/ColorTools.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace signalview {

class frmSetupLine : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupLine(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // A click on cell k: it alone is framed and its colour is the current one.
    void lblColor_Click(int k);
    // A double click: the same, then ОК.
    void lblColor_DblClick(int k);
    void cmdOK_Click();

    // The framed cell, or -1.
    int framedCell() const { return framed_; }
    int32_t currentColor() const { return current_; }

    std::array<QLabel*, LineCellCount> lblColor{};
    QLabel* pctLineSignal = nullptr;
    QLabel* pctLineSpectr = nullptr;
    QSpinBox* scrLineSignal = nullptr;
    QSpinBox* scrLineSpectr = nullptr;
    QLabel* lblLineSignal = nullptr;
    QLabel* lblLineSpectr = nullptr;
    QLineEdit* txtCodeColor = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frame(int k);
    void drawPreviews();

    modMain::GlobalState& g_;
    int32_t channel_ = 0;  // 0: LineChannel names no channel, and ОК changes nothing
    int framed_ = -1;
    int32_t current_ = 0;
};

}  // namespace signalview
