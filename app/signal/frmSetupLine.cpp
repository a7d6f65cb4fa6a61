/*
 * Lets the user choose a channel's colour and its two pen widths, and writes them to the channel
 * model when the dialog is confirmed. The constructor copies the channel's values into the cells
 * and spin boxes. From then on a click, which arrives through the event filter, or a changed width
 * updates the dialog's own state and redraws the previews. The framed cell and the current colour
 * are kept apart: the previews use the current colour, while confirming writes the colour of the
 * framed cell.
 */
#include "signal/frmSetupLine.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include "model/StateProcedures.h"
#include "model/WindowParts.h"
#include "signal/GdiPainter.h"

namespace signalview {

namespace {

// The flat cap adds nothing beyond the end points, so the line runs exactly from the left edge to
// the right one at half height, whatever its width.
QPixmap linePicture(QSize size, int32_t color, int width)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(ColorFromBgr(color), width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(0, size.height() / 2, size.width(), size.height() / 2);
    return pm;
}

}  // namespace

frmSetupLine::frmSetupLine(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()), g_(ctx.g)
{
    setWindowTitle(QStringLiteral("Свойства линий"));
    channel_ = modMain::IsChannelNumber(g_.LineChannel) ? g_.LineChannel : 0;

    auto* colours = new QGroupBox(QStringLiteral("Цвет"), this);
    // The width of 9120 equals that of the width group below. The height of 2220 puts the lower
    // edge at 2280, just above the code field at 2400.
    modMain::PlaceTwips(colours, 120, 60, 5 * 1800 + 120, 5 * 360 + 420);
    for (int k = 0; k < LineCellCount; ++k) {
        auto* cell = new QLabel(colours);
        cell->setObjectName(QStringLiteral("lblColor(%1)").arg(k));
        cell->setAutoFillBackground(true);
        QPalette p = cell->palette();
        p.setColor(QPalette::Window, ColorFromBgr(LineCellColor(k)));
        cell->setPalette(p);
        // The cells form five blocks side by side, each of 5 x 5. Cell 37 lies in block 1, column
        // 2, row 2, so x = 120 + 1800 + 720 = 2640 and y = 300 + 720 = 1020.
        modMain::PlaceTwips(cell, 120 + (k / 25) * 1800 + (k % 5) * 360, 300 + ((k % 25) / 5) * 360, 255, 255);
        cell->installEventFilter(this);
        lblColor[static_cast<std::size_t>(k)] = cell;
    }

    txtCodeColor = new QLineEdit(this);
    txtCodeColor->setReadOnly(true);
    txtCodeColor->setToolTip(QStringLiteral("Цифровое значение (десятичное - шестнадцатеричное)"));
    modMain::PlaceTwips(txtCodeColor, 120, 2400, 3000, 315);

    auto* widths = new QGroupBox(QStringLiteral("Толщина"), this);
    modMain::PlaceTwips(widths, 120, 2820, 9120, 900);
    auto row = [&](const QString& caption, int x, QLabel*& picture, QSpinBox*& updown, QLabel*& value) {
        auto* label = new QLabel(caption, widths);
        modMain::PlaceTwips(label, x, 360, 900, 300);
        picture = new QLabel(widths);
        modMain::PlaceTwips(picture, x + 900, 300, 1800, 375);
        updown = new QSpinBox(widths);
        updown->setRange(1, 5);
        updown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        modMain::PlaceTwips(updown, x + 2760, 300, 600, 375);
        value = new QLabel(widths);
        modMain::PlaceTwips(value, x + 3420, 360, 300, 300);
        // The label pointer is captured by value, because the references passed to the row helper
        // end with the call while the connection lives on.
        connect(updown, &QSpinBox::valueChanged, this, [this, value](int v) {
            value->setText(QString::number(v));
            drawPreviews();
        });
    };
    row(QStringLiteral("Сигнал"), 120, pctLineSignal, scrLineSignal, lblLineSignal);
    row(QStringLiteral("Спектр"), 4620, pctLineSpectr, scrLineSpectr, lblLineSpectr);
    scrLineSignal->setObjectName(QStringLiteral("scrLineSignal"));
    scrLineSpectr->setObjectName(QStringLiteral("scrLineSpectr"));

    cmdOK = new QPushButton(QStringLiteral("ОК"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    modMain::PlaceTwips(cmdOK, 6120, 3840, 1455, 375);
    modMain::PlaceTwips(cmdCancel, 7785, 3840, 1455, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetupLine::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    const int t = modMain::TwipsPerPixel(this);
    setFixedSize(9480 / t, 4380 / t);
    modMain::FitToContents(this);

    // The channel's colour is the current one; a cell is framed only when it is exactly that
    // colour.
    const std::size_t s = channel_ ? modMain::ChannelSlot(channel_) : 0;
    // Set before the spin boxes get their values, since their change handlers already draw the
    // previews in this colour. Slot 0 is a mere placeholder when there is no channel and is not
    // read then.
    current_ = channel_ ? g_.ChannelColor[s] : 0;
    frame(FramedLineCell(current_));
    // A width outside 1..5 is shown limited, and ОК then stores the limited value: 9 becomes 5, 0
    // becomes 1.
    scrLineSignal->setValue(channel_ ? std::clamp(g_.LineWidthSignal[s], 1, 5) : 1);
    scrLineSpectr->setValue(channel_ ? std::clamp(g_.LineWidthSpectr[s], 1, 5) : 1);
    // The labels are filled here as well, because a spin box that already stands at 1 sends no
    // signal when it is set to 1.
    lblLineSignal->setText(QString::number(scrLineSignal->value()));
    lblLineSpectr->setText(QString::number(scrLineSpectr->value()));
    drawPreviews();
    modMain::CentreOnScreen(this);
}

// With k = -1 no cell matches, so all frames are cleared and ОК will leave the channel's colour
// alone.
void frmSetupLine::frame(int k)
{
    framed_ = k;
    for (int i = 0; i < LineCellCount; ++i) {
        QLabel* cell = lblColor[static_cast<std::size_t>(i)];
        cell->setFrameShape(i == k ? QFrame::Box : QFrame::NoFrame);
        cell->setLineWidth(1);
    }
}

void frmSetupLine::drawPreviews()
{
    // The change handlers of the spin boxes call this too, so it does nothing until both pictures
    // and the code field exist.
    if (!pctLineSignal || !pctLineSpectr || !txtCodeColor) return;
    pctLineSignal->setPixmap(linePicture(pctLineSignal->size(), current_, scrLineSignal->value()));
    pctLineSpectr->setPixmap(linePicture(pctLineSpectr->size(), current_, scrLineSpectr->value()));
    txtCodeColor->setText(ColorCodeText(current_));
}

void frmSetupLine::lblColor_Click(int k)
{
    if (k < 0 || k >= LineCellCount) return;
    frame(k);
    // This is the plain cell colour; the channel's code is added when ОК stores it, so the stored
    // value can differ from the code shown here.
    current_ = LineCellColor(k);
    drawPreviews();
}

void frmSetupLine::lblColor_DblClick(int k)
{
    lblColor_Click(k);
    cmdOK_Click();
}

// The colour is written only if a cell is framed, so a channel whose colour matches no cell keeps
// it when just the widths are changed. Without a channel the dialog still closes as accepted.
void frmSetupLine::cmdOK_Click()
{
    if (channel_) {
        const std::size_t s = modMain::ChannelSlot(channel_);
        // The chosen cell's colour, with the channel's code kept in its low bits, so that the
        // channel's pixels still tell the channel before the channel set-up applies.
        if (framed_ >= 0) g_.ChannelColor[s] = modMain::ColorWithChannelCode(LineCellColor(framed_), channel_);
        g_.LineWidthSignal[s] = scrLineSignal->value();
        g_.LineWidthSpectr[s] = scrLineSpectr->value();
    }
    accept();
}

bool frmSetupLine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (int k = 0; k < LineCellCount; ++k)
            if (watched == lblColor[static_cast<std::size_t>(k)]) {
                // Qt sends a press first and a double-click event in place of the second press, so
                // the cell is already chosen when this arrives; choosing it again changes nothing.
                if (event->type() == QEvent::MouseButtonDblClick)
                    lblColor_DblClick(k);
                else
                    lblColor_Click(k);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace signalview
