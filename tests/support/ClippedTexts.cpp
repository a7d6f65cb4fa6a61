/*
 * Walks the widgets of a window and reports, one text line per finding, where its layout fails: a
 * text larger than its control, a widget reaching outside its parent, a button outside the visible
 * room. cutTexts does the measuring for both ClippedTexts and LayoutFaults; the latter also
 * honours exceptions and compares geometry. PlacementFaults works separately in global coordinates
 * and so depends on where the window stands. An empty list means that nothing was found. Widgets
 * hidden within the window, such as those on a tab page at the back, are passed over, so each page
 * has to be brought forward and checked in turn.
 */
#include "ClippedTexts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>
#include <QRegularExpression>
#include <cmath>

namespace testsupport {

namespace {

// A control whose text does not fit: the text and the room it has against the room it needs.
struct Cut {
    // Not owned; a Cut is only used while the window it was taken from still exists.
    const QWidget* widget;
    QString text;
    QSize has;
    QSize needs;
};

QString className(const QWidget* w)
{
    // The name comes from the meta-object, so a subclass without Q_OBJECT appears under its
    // nearest base class that has one.
    return QString::fromLatin1(w->metaObject()->className());
}

QString describe(const Cut& c)
{
    return QStringLiteral("%1 %2 \"%3\": %4x%5, needs %6x%7")
        .arg(className(c.widget), c.widget->objectName(), c.text)
        .arg(c.has.width())
        .arg(c.has.height())
        .arg(c.needs.width())
        .arg(c.needs.height());
}

// An exact fit is no cut. A needed size of 0 leaves that direction unchecked, which the group box
// title and the wrapped label rely on.
bool cuts(QSize has, QSize needs)
{
    return needs.width() > has.width() || needs.height() > has.height();
}

// The room a label's text takes: rich text laid out as the label does, plain text line by line.
QSize labelTextSize(const QLabel* l)
{
    // With AutoText the label decides by the content, so the same Qt test is applied here. Markup
    // measured as plain text would count its tags as visible characters.
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        // A QTextDocument has a margin of its own by default; left in, it would make each rich
        // text seem larger than it is drawn.
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        // Rounded up, because a width of 52.3 needs 53 pixels and a truncated 52 would hide the
        // cut.
        return QSize(static_cast<int>(std::ceil(doc.idealWidth())), static_cast<int>(std::ceil(doc.size().height())));
    }
    // A buddy's mnemonic marker is not drawn.
    QString shown = l->text();
    // The pattern removes an ampersand that no other follows. In "A && B" the first one stays and
    // the second goes, which leaves the single one that is drawn.
    if (l->buddy()) shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // The leading under the last line is no part of the text.
    const QFontMetrics fm = l->fontMetrics();
    // A font may report a negative leading; it counts as 0 here, or the subtraction would make the
    // text taller.
    return fm.size(0, shown) - QSize(0, std::max(0, fm.leading()));
}

// The sections of a header: each visible section's text within the section, its margins off.
void headerCuts(const QHeaderView* h, QList<Cut>& out)
{
    const QAbstractItemModel* model = h->model();
    // A header has no model until its view gets one, and then it has no sections to measure.
    if (!model) return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int count = h->orientation() == Qt::Horizontal ? model->columnCount(h->rootIndex())
                                                          : model->rowCount(h->rootIndex());
    for (int logical = 0; logical < count; ++logical) {
        // A section that is hidden or closed to zero size shows no text on purpose, so it is no
        // finding.
        if (h->isSectionHidden(logical) || h->sectionSize(logical) == 0) continue;
        const QString text = model->headerData(logical, h->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        QFont font = h->font();
        const QVariant roleFont = model->headerData(logical, h->orientation(), Qt::FontRole);
        // The model may give a section its own font, for example a bold one, which takes more room
        // than the header's.
        if (roleFont.canConvert<QFont>()) font = roleFont.value<QFont>();
        // The margin is needed on both sides of the text: with a margin of 4, a text 52 wide needs
        // a section of 60. The height is taken without a margin.
        const QSize needs = QFontMetrics(font).size(0, text) + QSize(2 * margin, 0);
        // A section's size runs along the header: it is the width in a horizontal header and the
        // height in a vertical one. The other measure is that of the header itself.
        const QSize has = h->orientation() == Qt::Horizontal ? QSize(h->sectionSize(logical), h->height())
                                                              : QSize(h->width(), h->sectionSize(logical));
        if (cuts(has, needs)) out << Cut{h, QStringLiteral("%1 (section %2)").arg(text).arg(logical), has, needs};
    }
}

// The tabs of a tab bar, each with the room its text needs besides the tab's own margins.
void tabCuts(const QTabBar* t, QList<Cut>& out)
{
    // This is the style's horizontal padding for one whole tab, both sides together, so it is
    // added once.
    const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
    for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i)) continue;
        const QString shown = QString(t->tabText(i)).remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (shown.isEmpty()) continue;
        const QSize needs(t->fontMetrics().horizontalAdvance(shown) + space, t->fontMetrics().height());
        const QSize has = t->tabRect(i).size();
        if (cuts(has, needs)) out << Cut{t, shown, has, needs};
    }
}

// Tries the control types in turn and measures each in the way that suits it; a widget of another
// type is passed over. Tables need no branch, since their headers are found as children.
QList<Cut> cutTexts(const QWidget* window)
{
    QList<Cut> out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // A child that is a window of its own is left out, since it is not laid out inside this
        // one. isVisibleTo asks whether the widget would appear if the window were shown, so the
        // check also works before that.
        if (w->isWindow() || !w->isVisibleTo(window)) continue;
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            // A label holding a picture draws that and not a text.
            if (l->text().isEmpty() || !l->pixmap().isNull()) continue;
            const QRect inner = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            // A wrapped label adapts to its width, so only the height counts. heightForWidth
            // includes frame and margins, which are taken off to compare with the inner height: 40
            // asked for, a label of 30 with 26 inside, gives 40 - 4 = 36 against 26, a cut.
            const QSize needs = l->wordWrap() ? QSize(0, l->heightForWidth(l->width()) - (l->height() - inner.height()))
                                              : labelTextSize(l);
            if (cuts(inner.size(), needs)) out << Cut{w, l->text(), inner.size(), needs};
        } else if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            if (b->text().isEmpty()) continue;
            const QString shown = QString(b->text()).remove(QLatin1Char('&'));
            // The text with 4 pixels to spare is measured here, not the size hint, whose padding
            // would report buttons that still show their whole text.
            const QSize needs(b->fontMetrics().horizontalAdvance(shown) + 4, b->fontMetrics().height());
            if (cuts(b->size(), needs)) out << Cut{w, b->text(), b->size(), needs};
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            const auto* b = static_cast<const QAbstractButton*>(w);
            if (b->text().isEmpty()) continue;
            const QSize needs = b->sizeHint();
            // The width comes from the hint because it includes the indicator and its gap. For the
            // height only the font counts, so the height printed in the finding can exceed the one
            // tested.
            if (needs.width() > b->width() || b->fontMetrics().height() > b->height())
                out << Cut{w, b->text(), b->size(), needs};
        } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            // An editable combo box scrolls its text within the edit, so a long entry is no
            // finding there.
            if (c->isEditable() || c->count() == 0) continue;
            const QSize needs = c->sizeHint();
            if (needs.width() > c->width() || c->fontMetrics().height() > c->height()) {
                // The entry that does not fit: the widest.
                QString widest;
                // The size hint does not tell which entry caused it, so the widest is looked up
                // for the message. Of equally wide entries the first is named.
                for (int i = 0; i < c->count(); ++i)
                    if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > c->fontMetrics().horizontalAdvance(widest))
                        widest = c->itemText(i);
                out << Cut{w, widest, c->size(), needs};
            }
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            // Only the title's width is tested, with 8 pixels to spare; the 0 leaves the height
            // out.
            const QSize needs(g->fontMetrics().horizontalAdvance(g->title()) + 8, 0);
            if (needs.width() > g->width()) out << Cut{w, g->title(), g->size(), needs};
        } else if (const auto* h = qobject_cast<const QHeaderView*>(w)) {
            headerCuts(h, out);
        } else if (const auto* t = qobject_cast<const QTabBar*>(w)) {
            tabCuts(t, out);
        }
    }
    return out;
}

// The widget's place in its window: the names (or classes) of its parents and its own.
QString pathOf(const QWidget* w, const QWidget* window)
{
    QStringList parts;
    // Climbs from the widget and prepends each name, so the outermost parent comes first, as in
    // "tabMain/QWidget/lblName". The window itself is left out because the messages begin with its
    // name.
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        parts.prepend(p->objectName().isEmpty() ? className(p) : p->objectName());
    return parts.join(QLatin1Char('/'));
}

// Parts that Qt's own controls place themselves (a spin box's edit, a combo's list, a tab
// bar's scroll buttons, a scroll area's bars) and what a scroll area scrolls may stand
// outside the rectangle of their parent.
bool placedByQt(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    // Qt gives the inner parts of its controls object names with this prefix.
    if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
    // qobject_cast accepts null and gives null, so a widget without a parent simply falls through
    // these tests.
    if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractScrollArea*>(p))
        return true;
    // Covers the direct children of the viewport, which move with the scroll position. Widgets
    // deeper inside are still compared with their own parent.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p ? p->parentWidget() : nullptr))
        if (area->viewport() == p) return true;
    return false;
}

// An exception covers the widget it names and that widget's parts (a table's header).
bool excepted(const QWidget* w, const QWidget* window, const QList<LayoutException>& exceptions)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        for (const LayoutException& e : exceptions)
            if (!p->objectName().isEmpty() && p->objectName() == e.widget) return true;
    return false;
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Inside a scroll area's viewport (what the area scrolls) somewhere above the widget.
bool scrolledContent(const QWidget* w, const QWidget* window)
{
    // Looks at every level up to the window, whereas placedByQt looks only at the nearest ones: a
    // button in a panel that is itself scrolled counts here too.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p) return true;
    return false;
}

}  // namespace

QStringList ClippedTexts(const QWidget* window)
{
    QStringList out;
    for (const Cut& c : cutTexts(window)) out << describe(c);
    return out;
}

QStringList LayoutFaults(const QWidget* window, const QList<LayoutException>& exceptions)
{
    // Starts each line, so that findings from several windows can be collected in one list and
    // still be told apart.
    const QString name = window->objectName().isEmpty() ? className(window) : window->objectName();
    QStringList out;
    for (const Cut& c : cutTexts(window)) {
        if (excepted(c.widget, window, exceptions)) continue;
        out << QStringLiteral("%1: %2 (%3) \"%4\": has %5x%6, needs %7x%8")
                   .arg(name, pathOf(c.widget, window), className(c.widget), c.text)
                   .arg(c.has.width())
                   .arg(c.has.height())
                   .arg(c.needs.width())
                   .arg(c.needs.height());
    }
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // The exceptions apply to this geometry pass just as to the texts above, so one entry
        // silences both kinds of finding for a widget.
        if (w->isWindow() || !w->isVisibleTo(window) || placedByQt(w) || excepted(w, window, exceptions)) continue;
        const QWidget* p = w->parentWidget();
        // Both rectangles are in the parent's coordinates, and the whole widget must lie inside.
        // At x 90 with a width of 20 in a parent 100 wide it ends at 110 and is reported.
        if (p->rect().contains(w->geometry())) continue;
        const QRect r = w->geometry();
        out << QStringLiteral("%1: %2 (%3) at %4,%5 %6x%7 lies outside its parent's %8x%9")
                   .arg(name, pathOf(w, window), className(w))
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(p->width())
                   .arg(p->height());
    }
    return out;
}

QStringList PlacementFaults(const QWidget* window)
{
    const QString name = window->objectName().isEmpty() ? className(window) : window->objectName();
    QStringList out;
    // The room the user sees the window in, in global coordinates: the screen's available
    // area, and for an MDI child the window area's viewport as well.
    const QWidget* top = window->window();
    const QScreen* screen = top->screen();
    // Without a screen there is no room to compare with, so this is returned as the only finding.
    if (!screen) return {name + QStringLiteral(": on no screen")};
    const QRect area = screen->availableGeometry();
    QRect room = area;
    const QWidget* frame = top;
    // Includes the title bar and borders, so a title pushed off the screen is noticed even when
    // the content is visible.
    QRect frameRect = top->frameGeometry();
    QString roomName = QStringLiteral("the screen's ") + rectText(area);
    // A window in an MDI area sits inside a QMdiSubWindow, whose parent is the area's viewport.
    // From here on the frame is that sub-window, and frameRect changes from global to viewport
    // coordinates.
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget())) {
        const QWidget* viewport = sub->parentWidget();
        frame = sub;
        frameRect = sub->geometry();
        if (viewport && !viewport->rect().contains(frameRect))
            out << QStringLiteral("%1: frame at %2 lies outside the window area's %3")
                       .arg(name, rectText(frameRect), rectText(viewport->rect()));
        if (viewport) {
            // Translated to global coordinates before the intersection. If the main window hangs
            // over the screen's edge, only the part on the screen is left: a viewport from 900 to
            // 1200 on a screen 1000 wide keeps 100 pixels.
            room &= QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
            roomName = QStringLiteral("the visible window area's ") + rectText(room);
        }
    } else if (!area.contains(frameRect)) {
        out << QStringLiteral("%1: frame at %2 lies outside %3").arg(name, rectText(frameRect), roomName);
    }
    // A window clips its children, so a button beyond the window's own edge is reported even where
    // the screen has space left. The message still names the outer area, as roomName is not
    // changed here.
    room &= QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // Scrolled content is skipped because scrolling can bring such a button into view.
        if (b->isWindow() || !b->isVisibleTo(window) || placedByQt(b) || scrolledContent(b, window)) continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        // The whole button must be inside; one that is cut by a single pixel is reported.
        if (room.contains(r)) continue;
        out << QStringLiteral("%1: %2 (%3) \"%4\" at %5 lies outside %6")
                   .arg(name, pathOf(b, window), className(b), b->text(), rectText(r), roomName);
    }
    return out;
}

}  // namespace testsupport
