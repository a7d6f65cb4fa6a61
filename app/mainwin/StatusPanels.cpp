#include "mainwin/StatusPanels.h"

#include <QMouseEvent>
#include <QStatusBar>
#include <algorithm>

namespace mainwin {

StatusPanel::StatusPanel(const QString& key, const QString& toolTip, QWidget* parent) : QLabel(parent)
{
    setObjectName(key);
    setToolTip(toolTip);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

void StatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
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

StatusPanels::StatusPanels(QStatusBar* bar) : QObject(bar), bar_(bar)
{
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
    int i = 0;
    for (const QString& key : Keys()) {
        auto* p = new StatusPanel(key, QString::fromUtf8(tips[i++]), bar);
        // The data path takes the room that the other panels leave.
        bar->addWidget(p, key == QLatin1String("FileData") ? 1 : 0);
        panels_.insert(key, p);
        shown_.insert(key, true);
        connect(p, &StatusPanel::clicked, this, [this, key] { emit clicked(key); });
    }
    panels_.value(QStringLiteral("Start"))->setText(QStringLiteral("Жикварон гидроагрегата"));
}

void StatusPanels::setText(const QString& key, const QString& text)
{
    if (StatusPanel* p = panels_.value(key); p && p->text() != text) p->setText(text);
}

void StatusPanels::setShown(const QString& key, bool shown)
{
    StatusPanel* p = panels_.value(key);
    if (!p || shown_.value(key) == shown) return;
    shown_[key] = shown;
    p->setVisible(shown);
}

void StatusPanels::show(const QString& key, const QString& text)
{
    setText(key, text);
    setShown(key, !text.isEmpty());
}

void StatusPanels::setGreyed(const QString& key, bool greyed)
{
    if (StatusPanel* p = panels_.value(key); p && p->isEnabled() == greyed) p->setEnabled(!greyed);
}

bool StatusPanels::isShown(const QString& key) const
{
    return shown_.value(key);
}

double StatusPanels::widthTwips(const QString& key) const
{
    const StatusPanel* p = panels_.value(key);
    if (!p) return 0;
    const double dpi = p->logicalDpiX() > 0 ? p->logicalDpiX() : 96;
    int pixels = p->width();
    if (key == QLatin1String("FileData")) {
        // The path panel stretches over what the other shown panels leave; measured that way it
        // has its width also while hidden (an empty path) and before the bar is laid out.
        pixels = bar_->width() - 24;  // the size grip
        for (auto it = panels_.cbegin(); it != panels_.cend(); ++it)
            if (it.key() != key && shown_.value(it.key())) pixels -= it.value()->sizeHint().width() + 6;
        pixels = std::max(pixels, 0);
    }
    return pixels * 1440.0 / dpi;
}

}  // namespace mainwin
