// "Спектральный анализ": the FFT block sizes while measuring ("Сбор") and for analysis
// ("Анализ"), a data window applied once to the whole record in memory, and the alpha and
// overlap values it only shows and stores.
//
// The dialog edits its controls only; Apply (or OK) commits them: the block sizes and the line
// spacing, the five settings keys, the data window over the record (for good, not on a copy),
// then the recompute of every open view. Cancel changes nothing. The window list always opens on
// "Нет", so that a later visit to change the block size does not window the record again; a
// block size that is not one of the list's powers of two is offered as an extra item, so that
// Apply keeps it.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/AppContext.h"
#include "model/OpenViews.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace spectrview {

// ---- Rules without widgets -------------------------------------------------------------------

// "Нет", then 512 .. 1048576; a value not among them (other than 0) follows as an extra item.
QStringList BlockSizeItems(int32_t current);
// The item showing the value ("Нет" for 0), -1 when none does.
int BlockSizeIndex(const QStringList& items, int32_t value);
// The block size an item stands for: 0 for "Нет".
int32_t BlockSizeOfItem(const QString& item);
// "Нет", "Hanning", .. "Quandrell": the list index is the window number of FillBpfWindow.
QStringList WindowItems();
// The alpha box's text for a scroll value: four decimals ("3,0000").
QString AlphaText(int value);
// The overlap scroll value of a typed text: the number as a whole number, 0..99; nothing for a
// text that is no number.
std::optional<int> OverlapValue(const QString& text);

// What Apply commits.
struct AnalyserChoice {
    int32_t blockSizeR = 0;  // "Сбор"
    int32_t blockSizeA = 0;  // "Анализ"
    int window = 0;          // 0 = "Нет"
    QString alpha = QStringLiteral("0");
    QString overlap = QStringLiteral("50");
};
// The block sizes (the one in use by the run state) and the line spacing, the settings, the
// data window over frames 1..DataN, and the recompute of every open view.
void ApplyAnalyser(modMain::AppContext& ctx, const AnalyserChoice& choice);

// ---- The dialog ------------------------------------------------------------------------------

class frmSetupSpectrumAnalyser : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupSpectrumAnalyser(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // The choice the controls show now.
    AnalyserChoice choice() const;
    void Apply();

    QComboBox* cmbBlockSizeFFTr = nullptr;
    QComboBox* cmbBlockSizeFFTa = nullptr;
    QComboBox* cmbSmoothingWindow = nullptr;
    QLineEdit* txtAlphaParametr = nullptr;
    QScrollBar* vscAlphaParametr = nullptr;
    QLineEdit* txtOverlapping = nullptr;
    QScrollBar* vscOverlapping = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    modMain::AppContext& ctx_;
    modMain::OpenWindowScope open_;
};

}  // namespace spectrview
