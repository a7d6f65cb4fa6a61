// The twelve panels of the main window's status bar, addressed by their keys. A panel is a
// label that reports clicks; the window fills it through setText/setShown and greys it through
// setGreyed. Every setter changes the widget only when the state differs.
#pragma once

#include <QHash>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QStringList>

class QStatusBar;

namespace mainwin {

class StatusPanel : public QLabel {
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

    StatusPanel* panel(const QString& key) const { return panels_.value(key); }
    void setText(const QString& key, const QString& text);
    void setShown(const QString& key, bool shown);
    // Text and visibility at once: an empty text hides the panel.
    void show(const QString& key, const QString& text);
    void setGreyed(const QString& key, bool greyed);
    bool isShown(const QString& key) const;

    // Width of a panel in twips (the data path is fitted to the "FileData" panel).
    double widthTwips(const QString& key) const;

signals:
    void clicked(const QString& key);

private:
    QStatusBar* bar_;
    QHash<QString, StatusPanel*> panels_;
    QHash<QString, bool> shown_;
};

}  // namespace mainwin
