/*
 * Builds the row of status panels and keeps a hash from key to panel, through which the setters
 * reach them. The constructor makes one panel per entry of Keys(), in that order, and connects its
 * click, so that a left click on a panel leaves this object as clicked(key). Callers then fill,
 * hide and grey panels by key; a key that is not in the hash is ignored, since the lookup yields a
 * null pointer.
 */
#include "mainwin/StatusPanels.h"

#include <QMouseEvent>
#include <QStatusBar>

namespace mainwin {

StatusPanel::StatusPanel(const QString& key, const QString& toolTip, QWidget* parent) : BarPanel(parent)
{
    // The panel has no field for its key; the object name is the only place it carries it.
    setObjectName(key);
    setToolTip(toolTip);
}

void StatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, wherever the pointer is by then. The
    // test of the rectangle lets the user drag off the panel to call the click off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    BarPanel::mouseReleaseEvent(event);
}

const QStringList& StatusPanels::Keys()
{
    static const QStringList keys{
        QStringLiteral("DateTime"),  QStringLiteral("Station"),  QStringLiteral("Agregat"),
        QStringLiteral("Mode"),      QStringLiteral("Type"),     QStringLiteral("Place"),
        QStringLiteral("Direction"), QStringLiteral("Volume"),   QStringLiteral("SensorName"),
        QStringLiteral("FreqRotor"), QStringLiteral("FileData"), QStringLiteral("Start")};
    return keys;
}

// Must hold the same twelve keys as Keys(), only in another order.
const QStringList& StatusPanels::Priorities()
{
    // Which sensor the active channel is comes first, then which record (its file name), the
    // rotation speed, the kind of measurement, and where and when the record was taken; the
    // range and the sensor's description give way first.
    static const QStringList keys{
        QStringLiteral("Place"),     QStringLiteral("Direction"),  QStringLiteral("FileData"),
        QStringLiteral("FreqRotor"), QStringLiteral("Type"),       QStringLiteral("Station"),
        QStringLiteral("Agregat"),   QStringLiteral("Mode"),       QStringLiteral("DateTime"),
        QStringLiteral("Volume"),    QStringLiteral("SensorName"), QStringLiteral("Start")};
    return keys;
}

StatusPanels::StatusPanels(QStatusBar* bar) : QObject(bar), row_(new signalview::PanelBar(bar))
{
    // Matched to Keys() by position alone: a key added or moved there needs its tip added or moved
    // here.
    static const char* const tips[] = {"Дата и время",
                                       "Объект",
                                       "Агрегат",
                                       "Режим",
                                       "Вид измерения",
                                       "Место расположения",
                                       "Направление расположения",
                                       "Диапазон",
                                       "Описание",
                                       "Частота вращения, об/мин",
                                       "Файл данных",
                                       "Жикварон гидроагрегата"};
    bar->setSizeGripEnabled(true);
    bar->setCursor(Qt::PointingHandCursor);
    row_->setObjectName(QStringLiteral("StatusPanels"));
    int i = 0;
    for (const QString& key : Keys()) {
        auto* p = new StatusPanel(key, QString::fromUtf8(tips[i++]), row_);
        row_->addPanel(p);
        panels_.insert(key, p);
        connect(p, &StatusPanel::clicked, this, [this, key] { emit clicked(key); });
    }
    // The data path takes the room that the other panels leave; a path longer than its room
    // keeps its file name.
    panels_.value(QStringLiteral("FileData"))->setElide(signalview::Elide::Path);
    row_->setSpring(QStringLiteral("FileData"));
    row_->setPriorities(Priorities());
    // The stretch of 1 gives the row the free width of the status bar.
    bar->addWidget(row_, 1);
    panels_.value(QStringLiteral("Start"))->setText(QStringLiteral("Жикварон гидроагрегата"));
}

void StatusPanels::setText(const QString& key, const QString& text)
{
    if (StatusPanel* p = panels_.value(key); p && p->text() != text) p->setText(text);
}

void StatusPanels::setShown(const QString& key, bool shown)
{
    if (StatusPanel* p = panels_.value(key); p && p->isPanelShown() != shown) p->setVisible(shown);
}

// The text goes in before the panel appears, so the old one never flashes up; an empty text is
// stored too, then the panel hides.
void StatusPanels::show(const QString& key, const QString& text)
{
    setText(key, text);
    setShown(key, !text.isEmpty());
}

void StatusPanels::setGreyed(const QString& key, bool greyed)
{
    // isEnabled() is the opposite of greyed, so equal values mean a change is due. Qt gives a
    // disabled widget no mouse events, hence a greyed panel reports no clicks.
    if (StatusPanel* p = panels_.value(key); p && p->isEnabled() == greyed) p->setEnabled(!greyed);
}

bool StatusPanels::isShown(const QString& key) const
{
    const StatusPanel* p = panels_.value(key);
    return p && p->isPanelShown();
}

}  // namespace mainwin
