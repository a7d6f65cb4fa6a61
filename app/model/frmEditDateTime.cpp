#include "model/frmEditDateTime.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "model/ProgramHost.h"
#include "model/WindowParts.h"
#include "text/DateTime.h"

namespace modMain {

namespace {

// A number with its spin bar. The bar's upper end stands for the largest number, so the upper
// arrow counts up: the bar runs 0 (top) .. top (bottom) and shows top minus its value.
QScrollBar* spinBar(QWidget* parent, QLabel* number, int top, int value)
{
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    bar->setRange(0, top);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setFixedWidth(18);
    bar->setMinimumHeight(36);
    QObject::connect(bar, &QScrollBar::valueChanged, number,
                     [number, top](int v) { number->setText(QString::number(top - v)); });
    bar->setValue(top - value);
    number->setText(QString::number(value));
    return bar;
}

QLabel* numberLabel(QWidget* parent, const QString& tip)
{
    auto* l = new QLabel(parent);
    l->setToolTip(tip);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(32);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    l->setFont(f);
    return l;
}

int numberOf(const QLabel* l)
{
    return l->text().toInt();
}

}  // namespace

frmEditDateTime::frmEditDateTime(AppContext& ctx, QWidget* parent)
    : QDialog(parent, DialogFrameFlags()), g_(ctx.g), host_(ctx.host)
{
    setObjectName(QStringLiteral("frmEditDateTime"));
    setWindowTitle(QStringLiteral("Дата и время"));

    // A record start that is no date (not a finite value in the date range) opens on now.
    const QDateTime start = vb::fromOleDate(g_.DateTimeRecord).value_or(QDateTime::currentDateTime());

    auto* frame = new QGroupBox(QStringLiteral("Время"), this);
    lblHour = numberLabel(frame, QStringLiteral("Часы"));
    lblMinute = numberLabel(frame, QStringLiteral("Минуты"));
    lblSecond = numberLabel(frame, QStringLiteral("Секунды"));
    vsbHour = spinBar(frame, lblHour, 23, start.time().hour());
    vsbMinute = spinBar(frame, lblMinute, 59, start.time().minute());
    vsbSecond = spinBar(frame, lblSecond, 59, start.time().second());
    auto* row = new QHBoxLayout(frame);
    row->addStretch(1);
    const std::pair<QLabel*, QScrollBar*> parts[] = {{lblHour, vsbHour}, {lblMinute, vsbMinute}, {lblSecond, vsbSecond}};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (i > 0) row->addWidget(new QLabel(QStringLiteral(":"), frame));
        row->addWidget(parts[i].first);
        row->addWidget(parts[i].second);
    }
    row->addStretch(1);

    calDate = new QCalendarWidget(this);
    // The range a date value can hold.
    calDate->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    calDate->setSelectedDate(start.date());

    cmdOK = new QPushButton(QStringLiteral("ОК"), this);
    cmdClose = new QPushButton(QStringLiteral("Закрыть"), this);
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);

    auto* all = new QVBoxLayout(this);
    all->addWidget(frame);
    all->addWidget(calDate);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmEditDateTime::ok);
    // Закрыть is the cancel button: Esc and the close box do the same.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    adjustSize();
    CentreOnScreen(this);
}

bool frmEditDateTime::EditModal(AppContext& ctx, QWidget* parent)
{
    frmEditDateTime editor(ctx, parent);
    return editor.exec() == QDialog::Accepted;
}

QDate frmEditDateTime::date() const
{
    return calDate->selectedDate();
}

QTime frmEditDateTime::time() const
{
    return QTime(numberOf(lblHour), numberOf(lblMinute), numberOf(lblSecond));
}

void frmEditDateTime::ok()
{
    // The date value is composed from the day and the three numbers directly, so no locale's
    // way of writing dates can turn day and month round.
    g_.DateTimeRecord = vb::toOleDate(date(), time());
    host_.RefreshStatusBar();
    g_.DataSave = false;
    accept();
}

}  // namespace modMain
