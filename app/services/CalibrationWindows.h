// What the two sensor calibration windows share: their frame with the common controls, the
// channel list "1".."32", the grid with its fixed first row and column, the read-only result
// box, the signal that a reading has finished, and the clipboard.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <functional>

class QCloseEvent;
class QComboBox;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace services {

// "cmbChannel": the drop-down list of channels "1".."32" (list index + 1 = channel number).
QComboBox* ChannelList(QWidget* parent);

// "MSFlexGrid": a read-only table whose row 0 and column 0 are fixed captions; centred cells
// everywhere when centreAll is set, else in the fixed row only.
QTableWidget* CalibrationGrid(QWidget* parent, int rows, int columns, bool centreAll = false);
// Every column an equal share of the grid's width.
void FitGridColumns(QTableWidget* grid);
// Writes every cell's text from `text(row, column)`.
void ShowCells(QTableWidget* grid, const std::function<QString(int, int)>& text);

// "txtInfo": the multi-line, read-only result text on the given background.
QPlainTextEdit* ResultBox(QWidget* parent);

// The signal that a reading has finished (the system's beep), and how many were given.
void ReadingFinished();
int ReadingSignals();

// Clears the clipboard and puts the text on it.
void PutOnClipboard(const QString& text);

// The frame of both calibration windows: the controls they share, with their names and
// captions (the channel list and the sensor box, the grid, the result box, the remark and the
// buttons "Сброс", "Копировать", "ОК" (the default) and "Закрыть", which closes the window),
// their layout, and the showing and copying of a calibration's state.
class CalibrationWindow : public QDialog {
    Q_OBJECT
public:
    QComboBox* cmbChannel = nullptr;
    QLineEdit* txtSensor = nullptr;
    QTableWidget* MSFlexGrid = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QLineEdit* txtRemark = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    CalibrationWindow(QWidget* parent, const QString& name, const QString& title, int rows, int columns,
                      bool centreAll);

    // The window's unload: keeps what the user typed in the settings. It runs on every way of
    // closing: "Закрыть", the close box and Esc.
    virtual void Form_Unload() = 0;
    // A reading of the module is under way: the window stays open until it is done.
    virtual bool reading() const = 0;
    // Esc and every other close end here.
    void done(int result) override;
    // A close of a window that is not shown does not reach done().
    void closeEvent(QCloseEvent* event) override;

    // Lays the window out from the top: channel and sensor, the grid, the window's own row, the
    // result, the remark, the buttons and `bottom` when given; gives it its size in twips (or
    // what its controls need) and centres it.
    void layOut(QLayout* own, QWidget* bottom, int widthTwips, int heightTwips);

    // The cells, the result text and the enabling of the commands.
    template <typename Calibration>
    void showCalibration(const Calibration& m)
    {
        ShowCells(MSFlexGrid, [&m](int r, int c) { return m.Cell(r, c); });
        showResult(m.Info(), m.OkEnabled(), m.ResetEnabled(), m.CopyEnabled(), m.ChannelEnabled());
    }
    // The calibration's text of this moment on the clipboard.
    template <typename Calibration>
    void copyCalibration(const Calibration& m)
    {
        const QDateTime now = QDateTime::currentDateTime();
        PutOnClipboard(m.CopyText(now.date(), now.time(), channelNumber(), sensorText(), remarkText()));
    }

private:
    void showResult(const QString& info, bool ok, bool reset, bool copy, bool channel);
    int channelNumber() const;  // the chosen channel, 1-based
    QString sensorText() const;
    QString remarkText() const;
};

}  // namespace services
