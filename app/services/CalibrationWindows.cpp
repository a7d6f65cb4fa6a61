/*
 * Builds the common frame of the calibration dialogs and controls how it closes. The constructor
 * makes the controls; layOut arranges them afterwards and must run once, since it installs the
 * window's layout. showCalibration passes a calibration's state to ShowCells and showResult, while
 * copyCalibration gathers the channel, sensor and remark for PutOnClipboard. Both done and
 * closeEvent ask reading() first, and Form_Unload runs only when no reading is under way.
 */
#include "services/CalibrationWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "services/DialogControls.h"
#include "setup/SelectOnFocus.h"

namespace services {

namespace {
// Shared by all calibration windows of the process; it grows with each ReadingFinished call and is
// not reset here.
int g_readingSignals = 0;
}  // namespace

QComboBox* ChannelList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("cmbChannel"));
    for (int n = 1; n <= 32; ++n) list->addItem(QString::number(n));
    return list;
}

// ShowCells writes through item(r, c), so every cell must receive its item here, the empty ones
// too.
QTableWidget* CalibrationGrid(QWidget* parent, int rows, int columns, bool centreAll)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(QStringLiteral("MSFlexGrid"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QBrush fixed = grid->palette().button();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                item->setBackground(fixed);
                // Enabled without the selectable flag: a caption keeps its normal look but cannot
                // be selected.
                item->setFlags(Qt::ItemIsEnabled);
            }
            if (r == 0 || centreAll) item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(r, c, item);
        }
    }
    return grid;
}

// The low minimum section size lets columns shrink to their share in a narrow grid; with the
// horizontal scroll bar off, wider ones would run out of sight.
void FitGridColumns(QTableWidget* grid)
{
    // The columns share the grid's width equally whenever the grid takes its size (its first
    // showing included), not only at the size it has while the window is being built.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void ShowCells(QTableWidget* grid, const std::function<QString(int, int)>& text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) grid->item(r, c)->setText(text(r, c));
}

QPlainTextEdit* ResultBox(QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("txtInfo"));
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setBrush(QPalette::Base, p.button());
    box->setPalette(p);
    // With a line spacing of 16 pixels the limit is 4 * 16 + 12 = 76 pixels; longer text scrolls.
    box->setMaximumHeight(box->fontMetrics().lineSpacing() * 4 + 12);
    return box;
}

void ReadingFinished()
{
    ++g_readingSignals;
    QApplication::beep();
}

int ReadingSignals()
{
    return g_readingSignals;
}

CalibrationWindow::CalibrationWindow(QWidget* parent, const QString& name, const QString& title, int rows,
                                     int columns, bool centreAll)
    : QDialog(parent, modMain::DialogFrameFlags())
{
    setObjectName(name);
    setWindowTitle(title);
    cmbChannel = ChannelList(this);
    txtSensor = new QLineEdit(this);
    txtSensor->setObjectName(QStringLiteral("txtSensor"));
    setup::SelectAllOnFocus(txtSensor);
    MSFlexGrid = CalibrationGrid(this, rows, columns, centreAll);
    txtInfo = ResultBox(this);
    txtRemark = new QLineEdit(this);
    txtRemark->setObjectName(QStringLiteral("txtRemark"));
    setup::SelectAllOnFocus(txtRemark);
    cmdReset = CommandButton(this, "cmdReset", QStringLiteral("Сброс"));
    cmdCopy = CommandButton(this, "cmdCopy", QStringLiteral("Копировать"));
    cmdOK = CommandButton(this, "cmdOK", QStringLiteral("ОК"), true);
    cmdClose = CommandButton(this, "cmdClose", QStringLiteral("Закрыть"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

void CalibrationWindow::done(int result)
{
    // The base call is what hides the dialog, so skipping it during a reading keeps the window
    // open.
    if (reading()) return;
    Form_Unload();
    QDialog::done(result);
}

void CalibrationWindow::closeEvent(QCloseEvent* event)
{
    // A hidden window does not reach the check in done(), so the reading has to be tested here as
    // well.
    if (reading()) {
        event->ignore();
        return;
    }
    // A shown window closes through done(); a hidden one unloads here.
    if (!isVisible()) Form_Unload();
    // For a shown window the base calls reject(), which leads to done() and its Form_Unload;
    // unloading above as well would run it twice.
    QDialog::closeEvent(event);
}

void CalibrationWindow::layOut(QLayout* own, QWidget* bottom, int widthTwips, int heightTwips)
{
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Канал №"), this), 0, 0);
    top->addWidget(cmbChannel, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Датчик"), this), 1, 0);
    top->addWidget(txtSensor, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdReset, cmdCopy, cmdOK, cmdClose}) buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Stretch 1 gives the spare height to the grid.
    layout->addWidget(MSFlexGrid, 1);
    layout->addLayout(own);
    layout->addWidget(txtInfo);
    layout->addWidget(new QLabel(QStringLiteral("Примечание"), this));
    layout->addWidget(txtRemark);
    layout->addLayout(buttons);
    if (bottom) layout->addWidget(bottom);

    const double dpi = modMain::logicalDpi(this);
    // The size hint counts the controls, so the layout must be filled first. If 400 x 300 pixels
    // are asked for and the hint is 420 x 280, the window becomes 420 x 300.
    setFixedSize(QSize(modMain::twipsToPixels(widthTwips, dpi), modMain::twipsToPixels(heightTwips, dpi))
                     .expandedTo(sizeHint()));
    FitGridColumns(MSFlexGrid);
    modMain::CentreOnScreen(this);
}

void CalibrationWindow::showResult(const QString& info, bool ok, bool reset, bool copy, bool channel)
{
    // The calibration text separates its lines with CR LF; the box gets plain LF.
    txtInfo->setPlainText(QString(info).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cmdOK->setEnabled(ok);
    cmdReset->setEnabled(reset);
    cmdCopy->setEnabled(copy);
    cmbChannel->setEnabled(channel);
}

int CalibrationWindow::channelNumber() const
{
    // Index 0 is channel 1 and index 31 is channel 32; with no entry chosen the index is -1 and
    // the result 0.
    return cmbChannel->currentIndex() + 1;
}

QString CalibrationWindow::sensorText() const
{
    return txtSensor->text();
}

QString CalibrationWindow::remarkText() const
{
    return txtRemark->text();
}

void PutOnClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

}  // namespace services
