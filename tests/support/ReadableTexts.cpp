#include "ReadableTexts.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>
#include <functional>
#include <optional>

namespace testsupport {

namespace {

QString className(const QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className());
}

// The widget's place in its window and whether an exception covers it (the widget or one of
// its parents named), as LayoutFaults names and excepts them.
QString placeOf(const QWidget* w, const QWidget* window)
{
    QStringList parts;
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        parts.prepend(p->objectName().isEmpty() ? className(p) : p->objectName());
    return parts.join(QLatin1Char('/')) + QStringLiteral(" (") + className(w) + QLatin1Char(')');
}

bool covered(const QWidget* w, const QWidget* window, const QList<LayoutException>& exceptions)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        for (const LayoutException& e : exceptions)
            if (!p->objectName().isEmpty() && p->objectName() == e.widget) return true;
    return false;
}

// ---- Line edits ---------------------------------------------------------------------------

// The character at the field's left edge: 0 when the start of the text is shown.
int firstShown(QLineEdit* edit)
{
    return edit->cursorPositionAt(QPoint(0, edit->height() / 2));
}

// ---- Lists of combo boxes -----------------------------------------------------------------

struct PopupFit {
    int has = 0, needs = 0;
    QString widest;
};

// Opens the list as the user does, measures it against its widest entry and closes it again.
// An entry needs its text (and icon) with the margins the combo box gives the text it shows
// itself: all but its text field.
PopupFit measurePopup(QComboBox* c)
{
    PopupFit fit;
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    option.frame = c->hasFrame();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
    const int margins = c->width() - field.width();
    for (int r = 0; r < c->count(); ++r) {
        const int icon = c->itemIcon(r).isNull() ? 0 : c->iconSize().width() + 4;
        const int w = c->fontMetrics().horizontalAdvance(c->itemText(r)) + icon + margins;
        if (w > fit.needs) {
            fit.needs = w;
            fit.widest = c->itemText(r);
        }
    }
    c->showPopup();
    fit.has = c->view()->viewport()->width();
    c->hidePopup();
    return fit;
}

// ---- Entries of item views ----------------------------------------------------------------

// The view's own options for its items (the font, the wrapping of a table), as it paints them.
struct ViewOptions : QAbstractItemView {
    static QStyleOptionViewItem of(const QAbstractItemView* view)
    {
        QStyleOptionViewItem option;
        const auto init = &ViewOptions::initViewItemOption;
        (view->*init)(&option);
        return option;
    }
};

// Calls f for every entry the viewport shows whole in the direction the view does not scroll
// by itself: the cells of a table lying wholly inside it, the rows of a list or tree lying
// wholly inside it from top to bottom.
void forEachShownEntry(const QAbstractItemView* view, const std::function<void(const QModelIndex&)>& f)
{
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const QRect area = view->viewport()->rect();
    const auto wholeHeight = [&](const QRect& r) { return r.top() >= area.top() && r.bottom() <= area.bottom(); };
    if (const auto* table = qobject_cast<const QTableView*>(view)) {
        for (int r = 0; r < model->rowCount(table->rootIndex()); ++r) {
            if (table->isRowHidden(r)) continue;
            for (int c = 0; c < model->columnCount(table->rootIndex()); ++c) {
                if (table->isColumnHidden(c) || table->columnWidth(c) == 0) continue;
                const QModelIndex i = model->index(r, c, table->rootIndex());
                if (area.contains(table->visualRect(i))) f(i);
            }
        }
    } else if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
        for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid() && tree->visualRect(i).top() < area.bottom();
             i = tree->indexBelow(i))
            for (int c = 0; c < model->columnCount(i.parent()); ++c) {
                if (tree->isColumnHidden(c)) continue;
                const QModelIndex cell = i.siblingAtColumn(c);
                if (wholeHeight(tree->visualRect(cell))) f(cell);
            }
    } else if (const auto* list = qobject_cast<const QListView*>(view)) {
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
            if (list->isRowHidden(r)) continue;
            const QModelIndex i = model->index(r, list->modelColumn(), list->rootIndex());
            if (wholeHeight(list->visualRect(i))) f(i);
        }
    }
}

struct EntryCut {
    QModelIndex index;
    QString text;
    QSize has, needs;
};

// An entry is cut when its text needs more room than the cell the view gives it, as much of
// that cell as the viewport shows.
std::optional<EntryCut> cutOf(const QAbstractItemView* view, const QModelIndex& index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return std::nullopt;
    QStyleOptionViewItem option = ViewOptions::of(view);
    option.rect = view->visualRect(index);
    const QSize needs = view->itemDelegateForIndex(index)->sizeHint(option, index);
    const QSize has = (option.rect & view->viewport()->rect()).size();
    if (needs.width() <= has.width() && needs.height() <= has.height()) return std::nullopt;
    return EntryCut{index, text, has, needs};
}

// What the user reads when the mouse rests on the entry.
QString toolTipOver(QAbstractItemView* view, const QModelIndex& index)
{
    QToolTip::hideText();
    QWidget* viewport = view->viewport();
    const QPoint at = (view->visualRect(index) & viewport->rect()).center();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

}  // namespace

QStringList UnreadableTexts(const QWidget* window, const QList<LayoutException>& exceptions)
{
    const QString name = window->objectName().isEmpty() ? className(window) : window->objectName();
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || covered(w, window, exceptions)) continue;
        const QString where = name + QStringLiteral(": ") + placeOf(w, window);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->displayText().isEmpty()) continue;
            if (const int k = firstShown(edit); k > 0)
                out << where + QStringLiteral(" shows \"%1\" from character %2").arg(edit->displayText()).arg(k);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->count() == 0) continue;
            const PopupFit fit = measurePopup(combo);
            if (fit.needs > fit.has)
                out << where + QStringLiteral(" opens its list %1 px wide, \"%2\" needs %3 px")
                                   .arg(fit.has)
                                   .arg(fit.widest)
                                   .arg(fit.needs);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (qobject_cast<QHeaderView*>(view)) continue;  // the sections are LayoutFaults'
            forEachShownEntry(view, [&](const QModelIndex& index) {
                const std::optional<EntryCut> cut = cutOf(view, index);
                if (!cut || toolTipOver(view, index).contains(cut->text)) return;
                out << where + QStringLiteral(" cuts \"%1\" (row %2, column %3): has %4x%5, needs %6x%7, no tool tip")
                                   .arg(cut->text)
                                   .arg(index.row())
                                   .arg(index.column())
                                   .arg(cut->has.width())
                                   .arg(cut->has.height())
                                   .arg(cut->needs.width())
                                   .arg(cut->needs.height());
            });
        }
    }
    return out;
}

}  // namespace testsupport
