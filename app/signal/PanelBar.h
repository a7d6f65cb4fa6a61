// A view's status bar: a row of keyed text panels with a bevel each (none, inset, raised) that
// report clicks with the mouse button and the modifier keys. The signal window has two: its
// parameter line above the picture and its information bar below it.
// Each keyed panel is as wide as its text (a minimum width set on it is its least width); a
// panel without a key takes the rest of the bar, and without one the rest stays empty at the
// right end. When the bar is too narrow for all texts, the panels shrink towards their least
// widths.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <vector>

class QHBoxLayout;

namespace signalview {

class PanelBar : public QWidget {
    Q_OBJECT
public:
    enum Bevel { NoBevel = 0, Inset = 1, Raised = 2 };

    explicit PanelBar(QWidget* parent = nullptr);

    // Appends a panel; its objectName is the key.
    QLabel* addPanel(const QString& key, const QString& toolTip = QString());
    int count() const { return static_cast<int>(panels_.size()); }
    // Panel by its 1-based index or by its key; nullptr when there is none.
    QLabel* panel(int index) const;
    QLabel* panel(const QString& key) const;

    void setBevel(int index, int bevel);
    int bevel(int index) const;

signals:
    void panelClicked(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A double click on a panel (its first click is reported as a click, the second is not).
    void panelDoubleClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* layout_;
    std::vector<QLabel*> panels_;
    std::vector<int> bevels_;
    bool hasSpring_ = false;          // a panel without a key takes the rest of the bar
    bool afterDoubleClick_ = false;  // the release that ends a double click is no click
};

}  // namespace signalview
