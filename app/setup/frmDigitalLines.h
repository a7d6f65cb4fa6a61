// "Цифровые линии": reads the sixteen TTL input lines of the E14-140, writes its sixteen
// output lines and switches the outputs' enable flag. The three controls that reach the module
// are disabled while a measurement runs (the module is then the stream's).
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "model/AppContext.h"

class QCheckBox;
class QPushButton;

namespace setup {

inline constexpr int DigitalLineCount = 16;

// The check marks of a line word: line n (box n - 1) is bit n - 1 of its low 16 bits.
std::array<bool, DigitalLineCount> LinesOfWord(int32_t word);
// The word of the checked lines.
int32_t WordOfLines(const std::array<bool, DigitalLineCount>& lines);

}  // namespace setup

class frmDigitalLines : public QDialog {
    Q_OBJECT
public:
    explicit frmDigitalLines(modMain::AppContext& ctx, QWidget* parent = nullptr);

    std::array<QCheckBox*, setup::DigitalLineCount> chkCnannelIn{};
    std::array<QCheckBox*, setup::DigitalLineCount> chkCnannelOut{};
    QCheckBox* chkDigitalLinesEnable = nullptr;
    QPushButton* cmdRead = nullptr;
    QPushButton* cmdRecord = nullptr;
    QPushButton* cmdClose = nullptr;

    void cmdRead_Click();
    void cmdRecord_Click();
    void chkDigitalLinesEnable_Click();

private:
    void followMeasuring();

    modMain::AppContext& ctx_;
};
