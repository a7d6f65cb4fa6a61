// A status bar of a view or of the main window: a row of keyed text panels with a bevel each
// (none, inset, raised) that report clicks with the mouse button and the modifier keys. The
// signal window has two: its parameter line above the picture and its information bar below it.
//
// Each panel is as wide as its text (a minimum width set on it is its least width, and a fixed
// width is kept as it is); one panel, the spring, takes what the others leave (without one the
// rest stays empty at the right end). When the bar is narrower than its texts, the panels give
// way by priority: the panels the user needs most keep their whole texts, the next one gets what
// room is left and ends its text in "…" (the whole text then shows in its tooltip), and a panel
// for which no room is left is left out of the bar until there is room again. Nothing is ever cut
// mid-letter without a mark.
#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QFontMetrics;

namespace signalview {

class PanelLayout;

// How a text too long for its panel is shortened: at its end, or (a file path) in its folders,
// keeping the file name.
enum class Elide { End, Path };

// A panel of a bar. text() and setText() are the panel's whole text, as the program writes it;
// the label shows that text, or as much of it as the bar's room holds, ending in "…".
class BarPanel : public QLabel {
    Q_OBJECT
public:
    explicit BarPanel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // What the label shows: the whole text or its shortened form.
    QString shownText() const { return QLabel::text(); }
    bool isElided() const { return elided_; }
    // The tooltip the user sees: the panel's own, then the whole text when it is shortened.
    QString shownToolTip() const;
    void setElide(Elide elide);

    // Whether the program shows the panel; a panel the bar leaves out for want of room is
    // hidden while this stays set.
    void setVisible(bool visible) override;
    bool isPanelShown() const { return wanted_; }
    bool isLeftOut() const { return leftOut_; }

    // The widths the bar lays the panel out with, in pixels: the whole text (of a path, its file
    // name after "…") with the frame and the indents, within the panel's minimum and maximum
    // width; and the least width it is shortened to before it is left out (its minimum width,
    // or a few letters and the mark).
    int naturalWidth() const;
    int leastWidth() const;

protected:
    bool event(QEvent* event) override;

private:
    friend class PanelLayout;
    // Shows the text fitted to a panel `width` pixels wide.
    void fitTo(int width);
    // The room the frame, the margins and the indents take.
    int padding() const;
    void leaveOut(bool out);

    QString text_;
    Elide elide_ = Elide::End;
    bool elided_ = false;
    bool wanted_ = true;
    bool leftOut_ = false;
};

class PanelBar : public QWidget {
    Q_OBJECT
public:
    enum Bevel { NoBevel = 0, Inset = 1, Raised = 2 };

    explicit PanelBar(QWidget* parent = nullptr);

    // Appends a panel; its objectName is the key. The first panel without a key is the spring.
    BarPanel* addPanel(const QString& key, const QString& toolTip = QString());
    // Appends a panel made elsewhere (a panel class of its own); it becomes the bar's child.
    BarPanel* addPanel(BarPanel* panel);
    int count() const { return static_cast<int>(panels_.size()); }
    // Panel by its 1-based index or by its key; nullptr when there is none.
    BarPanel* panel(int index) const;
    BarPanel* panel(const QString& key) const;

    void setBevel(int index, int bevel);
    int bevel(int index) const;

    // The panel that takes the room the others leave.
    void setSpring(const QString& key);
    // The order in which the panels keep their room, by key, the one needed most first; the
    // panels not named follow, earlier ones before later ones.
    void setPriorities(const QStringList& keys);

signals:
    void panelClicked(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A double click on a panel (its first click is reported as a click, the second is not).
    void panelDoubleClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class BarPanel;
    friend class PanelLayout;
    // The panels laid out again at once (a panel's text or visibility changed).
    void refit();
    int rank(int index) const;

    PanelLayout* layout_;
    std::vector<BarPanel*> panels_;
    std::vector<int> bevels_;
    BarPanel* spring_ = nullptr;
    QStringList priorities_;
    bool afterDoubleClick_ = false;  // the release that ends a double click is no click
};

// What the fitting knows of a panel.
struct PanelNeed {
    int natural = 0;  // the whole text's width
    int least = 0;    // the width it is shortened to before it is left out
    int rank = 0;     // the lower, the more the user needs it
    bool spring = false;
};

// The widths of the panels of a bar `room` pixels wide, `spacing` pixels between neighbours:
// in the order of their ranks each panel takes its natural width while the room lasts; the first
// that does not fit takes what is left when that is at least its least width (its text then
// shortened), else it is left out (0) and the next one is tried; the panel needed most always
// gets a place. The spring takes the room that is left over.
std::vector<int> FitPanelWidths(const std::vector<PanelNeed>& needs, int room, int spacing);

// A file path fitted to `width` pixels of the metrics' font: whole when it fits; else "…" in
// place of as many of its outer folders as need be, the file name and the folders nearest it
// kept whole; when even "…/" and the name do not fit, the end of the name after "…". Empty only
// when not even "…" fits.
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

}  // namespace signalview
