#include "model/LongTexts.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <climits>

namespace modMain {

namespace {

// Each rule is given to a widget once, however often it is asked for.
bool firstTime(QObject* widget, const char* rule)
{
    if (widget->property(rule).toBool()) return false;
    widget->setProperty(rule, true);
    return true;
}

// A box left by the focus shows its start again. The focus events of an editable combo box's
// field arrive at the combo box, its focus proxy. (The widgets are found from the one watched:
// one being destroyed is no longer a box or a combo box.)
class StartWhenLeft : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut) return false;
        // A popup (a context menu, the combo box's list) or another window only lends the
        // focus: the user comes back to the box as it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        QLineEdit* box = qobject_cast<QLineEdit*>(watched);
        if (const auto* combo = qobject_cast<QComboBox*>(watched)) box = combo->lineEdit();
        if (box) box->setCursorPosition(0);
        return false;
    }
};

class SelectWhenEntered : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once the focus has arrived: a mouse click places the cursor right after it.
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, box, [box] { SelectWholeText(box); });
        return false;
    }
};

// As wide as the combo box would have to be to show its widest entry (the width Qt itself gives
// the list of a drop-down list in the style of a menu), with the list's frame and, when the list
// scrolls, its scroll bar.
void fitPopup(QComboBox* combo)
{
    const QFontMetrics fm = combo->fontMetrics();
    int text = 0;
    bool icons = false;
    for (int i = 0; i < combo->count(); ++i) {
        text = std::max(text, fm.horizontalAdvance(combo->itemText(i)));
        icons = icons || !combo->itemIcon(i).isNull();
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QSize contents(text + (icons ? combo->iconSize().width() + 4 : 0), fm.height());
    QAbstractItemView* view = combo->view();
    int width = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width() +
                2 * view->frameWidth();
    if (combo->count() > combo->maxVisibleItems())
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(width);
}

// A new font or style measures the entries anew.
class PopupRefit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            if (auto* combo = qobject_cast<QComboBox*>(watched)) fitPopup(combo);
        return false;
    }
};

// The options a view gives its entries (font, alignment, wrapping), as it paints them.
struct ViewItemOptions : QAbstractItemView {
    static QStyleOptionViewItem of(const QAbstractItemView* view)
    {
        QStyleOptionViewItem option;
        const auto init = &ViewItemOptions::initViewItemOption;
        (view->*init)(&option);
        return option;
    }
};

// Whether the room the view shows of the entry is less than its text needs.
bool entryCut(const QAbstractItemView* view, const QModelIndex& index)
{
    if (index.data(Qt::DisplayRole).toString().isEmpty()) return false;
    QStyleOptionViewItem option = ViewItemOptions::of(view);
    option.rect = view->visualRect(index);
    const QSize needs = view->itemDelegateForIndex(index)->sizeHint(option, index);
    const QSize has = (option.rect & view->viewport()->rect()).size();
    return needs.width() > has.width() || needs.height() > has.height();
}

// Watches the viewport of a view.
class CutEntryTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip) return false;
        const auto* view = qobject_cast<const QAbstractItemView*>(watched->parent());
        if (!view) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view->indexAt(help->pos());
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty() || !entryCut(view, index))
            return false;
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                           view->visualRect(index));
        return true;
    }
};

// The widest entry as the view's delegate draws it, with the frame and a vertical scroll bar.
int entriesWidth(const QAbstractItemView* view)
{
    const auto* list = qobject_cast<const QListView*>(view);
    const int widest = view->sizeHintForColumn(list ? list->modelColumn() : 0);
    if (widest <= 0) return 0;
    return widest + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

void showTextStart(QLineEdit* box)
{
    if (!firstTime(box, "showsTextStart")) return;
    // A text the program set (the box's modified flag is cleared by it, set by typing), while
    // the user is elsewhere.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (!box->isModified() && !box->hasFocus()) box->setCursorPosition(0);
    });
    auto* left = new StartWhenLeft(box);
    box->installEventFilter(left);
    if (QWidget* proxy = box->focusProxy()) proxy->installEventFilter(left);
    if (!box->hasFocus()) box->setCursorPosition(0);
}

void fitPopupToEntries(QComboBox* combo)
{
    if (!firstTime(combo, "fitsPopup")) return;
    const QAbstractItemModel* model = combo->model();
    const auto refit = [combo] { fitPopup(combo); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, refit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, refit);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, refit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, combo, refit);
    combo->installEventFilter(new PopupRefit(combo));
    fitPopup(combo);
}

void showCutEntriesInToolTips(QAbstractItemView* view)
{
    if (firstTime(view, "showsCutEntries")) view->viewport()->installEventFilter(new CutEntryTips(view));
}

// Gives every widget of the application its rule as the widget is first polished.
class LongTextRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish) return false;
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            if (!qobject_cast<QAbstractSpinBox*>(box->parentWidget())) showTextStart(box);
        } else if (auto* combo = qobject_cast<QComboBox*>(watched)) {
            fitPopupToEntries(combo);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
            if (!qobject_cast<QHeaderView*>(view)) showCutEntriesInToolTips(view);
        }
        return false;
    }
};

}  // namespace

void KeepLongTextsReadable(QObject* owner)
{
    qApp->installEventFilter(new LongTextRules(owner));
}

void SelectWholeText(QLineEdit* box)
{
    const auto length = static_cast<int>(box->text().size());
    box->setSelection(length, -length);
}

void SelectWholeTextOnFocus(QLineEdit* box)
{
    if (firstTime(box, "selectsWholeText")) box->installEventFilter(new SelectWhenEntered(box));
}

int EntriesWidthWithin(const QAbstractItemView* view, double screenShare)
{
    const QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    const int most = screen ? static_cast<int>(screen->availableGeometry().width() * screenShare) : INT_MAX;
    return std::min(entriesWidth(view), most);
}

void WidenToEntries(QAbstractItemView* view, double screenShare)
{
    view->setMinimumWidth(EntriesWidthWithin(view, screenShare));
}

}  // namespace modMain
