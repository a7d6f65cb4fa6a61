// The twelve panels of the main window's status bar, addressed by their keys. A panel reports
// clicks; the window fills it through setText/setShown and greys it through setGreyed. Every
// setter changes the widget only when the state differs.
// The panels sit in one bar of panels across the status bar: the data file's path takes the room
// the others leave and is shortened in its folders, keeping the file name; when the window is
// narrower than the texts, the panels give way by what the user needs most (see StatusPanels.cpp).
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "signal/PanelBar.h"

class QStatusBar;

namespace mainwin {

class StatusPanel : public signalview::BarPanel {
    Q_OBJECT
public:
    StatusPanel(const QString& key, const QString& toolTip, QWidget* parent);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class StatusPanels : public QObject {
    Q_OBJECT
public:
    explicit StatusPanels(QStatusBar* bar);

    // The panel keys, left to right.
    static const QStringList& Keys();
    // The keys in the order the panels keep their room, the one needed most first.
    static const QStringList& Priorities();

    StatusPanel* panel(const QString& key) const { return panels_.value(key); }
    signalview::PanelBar& bar() const { return *row_; }
    void setText(const QString& key, const QString& text);
    void setShown(const QString& key, bool shown);
    // Text and visibility at once: an empty text hides the panel.
    void show(const QString& key, const QString& text);
    void setGreyed(const QString& key, bool greyed);
    bool isShown(const QString& key) const;

signals:
    void clicked(const QString& key);

private:
    signalview::PanelBar* row_;
    QHash<QString, StatusPanel*> panels_;
};

}  // namespace mainwin
