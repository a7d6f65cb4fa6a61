/*
 * Shares the width of a bar among text panels, shortening or hiding those that do not fit. Changes
 * that affect the fit end in PanelBar::refit, which runs the layout's setGeometry at once: it
 * collects what each panel needs, FitPanelWidths divides the room, and leaveOut and fitTo apply
 * the result. A panel keeps its whole text in text_ while the QLabel holds the shortened one, and
 * keeps the caller's wish for visibility (wanted_) apart from the layout's verdict (leftOut_).
 * Mouse events reach the bar through an event filter and leave as signals with panel numbers from
 * 1.
 */
#include "signal/PanelBar.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>
#include <numeric>

namespace signalview {

namespace {

const QString kEllipsis = QStringLiteral("…");

// Letters a shortened panel keeps at least, besides the mark.
constexpr int kLeastLetters = 3;

}  // namespace

// ---- Fitting -----------------------------------------------------------------------------------

std::vector<int> FitPanelWidths(const std::vector<PanelNeed>& needs, int room, int spacing)
{
    // Hands out the room greedily in order of rank. With room 100, spacing 2 and natural/least
    // widths 60/20, 50/20 and 10/10 in that order, the first gets 60, the second is shortened to
    // 38 (40 left less the gap), and the third gets 0.
    const std::size_t n = needs.size();
    std::vector<int> widths(n, 0);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted, not the needs, so the widths come back in bar order; the stable sort
    // lets panels of equal rank be served from left to right.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return needs[a].rank < needs[b].rank; });
    int left = std::max(room, 0);
    bool placed = false;
    for (const std::size_t i : order) {
        // The first panel placed pays no gap, so k placed panels use k - 1 gaps, just as
        // setGeometry steps along the bar.
        const int gap = placed ? spacing : 0;
        const PanelNeed& p = needs[i];
        int w = 0;
        // A panel that cannot have its natural width is shortened only if its least width fits.
        // The first one placed is exempt and takes all the room there is, so a narrow bar still
        // shows something.
        if (p.natural + gap <= left)
            w = p.natural;
        else if (!placed || p.least + gap <= left)
            w = left - gap;  // shortened to what is left
        // A width of 0 tells setGeometry to hide the panel. It costs no gap, and a smaller panel
        // of lower rank may still fit.
        if (w <= 0) continue;
        widths[i] = w;
        left -= w + gap;
        placed = true;
    }
    // The whole remainder goes to the spring, of which setGeometry marks at most one; a hidden
    // spring gets nothing and the rest of the bar stays empty.
    if (left > 0)
        for (std::size_t i = 0; i < n; ++i)
            if (needs[i].spring && widths[i] > 0) widths[i] += left;
    return widths;
}

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width)
{
    // For "/data/2020/unit/a.dat" the tries are "…/2020/unit/a.dat", "…/unit/a.dat" and "…/a.dat";
    // the first that fits wins. The search starts at index 1 because cutting at a leading slash
    // would drop nothing.
    if (metrics.horizontalAdvance(path) <= width) return path;
    // The folders nearest the file tell most (the unit, the year): the outer ones go first,
    // whole, then the name's own start.
    for (qsizetype slash = path.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString shown = kEllipsis + path.mid(slash);
        if (metrics.horizontalAdvance(shown) <= width) return shown;
    }
    return metrics.elidedText(path, Qt::ElideLeft, width);  // the end of the name, after the mark
}

// ---- The layout --------------------------------------------------------------------------------

// Lays the panels of a bar out side by side, as FitPanelWidths shares the room.
class PanelLayout : public QLayout {
public:
    explicit PanelLayout(PanelBar* bar) : QLayout(bar), bar_(bar)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(2);
    }
    // The layout owns its items, not the panels: those are child widgets of the bar.
    ~PanelLayout() override
    {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }

    // The items serve QLayout's own bookkeeping; the geometry is computed from the bar's panels_.
    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count()) return nullptr;
        QLayoutItem* item = items_[static_cast<std::size_t>(index)];
        items_.erase(items_.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    // All shown panels with their whole texts.
    QSize sizeHint() const override
    {
        int width = 0, shown = 0;
        for (const BarPanel* p : bar_->panels_)
            if (p->isPanelShown()) {
                width += p->naturalWidth();
                ++shown;
            }
        if (shown > 1) width += spacing() * (shown - 1);
        return {width, height()};
    }
    // The minimum width of 0 lets the window become narrower than the texts; the panels shorten
    // instead of holding it open.
    QSize minimumSize() const override { return {0, height()}; }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        const std::vector<BarPanel*>& panels = bar_->panels_;
        std::vector<PanelNeed> needs;
        std::vector<BarPanel*> shown;
        for (std::size_t i = 0; i < panels.size(); ++i) {
            BarPanel* p = panels[i];
            if (!p->isPanelShown()) continue;
            // rank counts panels from 1, hence the + 1.
            needs.push_back({p->naturalWidth(), p->leastWidth(), bar_->rank(static_cast<int>(i) + 1),
                             p == bar_->spring_});
            shown.push_back(p);
        }
        // The widths match the entries of shown, not of panels, because skipped panels have no
        // need recorded.
        const std::vector<int> widths = FitPanelWidths(needs, rect.width(), spacing());
        int x = rect.x();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            BarPanel* p = shown[i];
            const int w = widths[i];
            p->leaveOut(w == 0);
            p->fitTo(w);
            if (w == 0) continue;
            p->setGeometry(x, rect.y(), w, rect.height());
            x += w + spacing();
        }
    }

private:
    int height() const
    {
        // Panels that are hidden count too, so the bar keeps its height when one comes or goes.
        int h = 0;
        for (const BarPanel* p : bar_->panels_)
            h = std::max(h, p->fontMetrics().height() + 2 * (p->frameWidth() + p->margin()));
        return h;
    }

    PanelBar* bar_;
    std::vector<QLayoutItem*> items_;
};

// ---- Panels ------------------------------------------------------------------------------------

BarPanel::BarPanel(QWidget* parent) : QLabel(parent)
{
    // Plain text keeps markup characters literal, so the width measured by the font metrics is the
    // width drawn.
    setTextFormat(Qt::PlainText);
}

void BarPanel::setText(const QString& text)
{
    if (text == text_) return;
    // Has to be measured before text_ changes. If the natural width stays the same, the text is
    // fitted into the present width without a new layout; a panel left out asks for one anyway, as
    // its least width may have shrunk.
    const int before = naturalWidth();
    text_ = text;
    auto* bar = qobject_cast<PanelBar*>(parentWidget());
    if (bar && (naturalWidth() != before || leftOut_))
        bar->refit();
    else
        fitTo(leftOut_ ? 0 : width());
}

QString BarPanel::shownToolTip() const
{
    if (!elided_) return toolTip();
    return toolTip().isEmpty() ? text_ : toolTip() + QLatin1Char('\n') + text_;
}

void BarPanel::setElide(Elide elide)
{
    elide_ = elide;
    fitTo(leftOut_ ? 0 : width());
}

void BarPanel::setVisible(bool visible)
{
    // A panel shown while left out stays hidden until refit finds room for it. refit runs only on
    // a real change of the wish.
    const bool changed = visible != wanted_;
    wanted_ = visible;
    QLabel::setVisible(visible && !leftOut_);
    if (changed)
        if (auto* bar = qobject_cast<PanelBar*>(parentWidget())) bar->refit();
}

void BarPanel::leaveOut(bool out)
{
    if (out == leftOut_) return;
    leftOut_ = out;
    // Calls the QLabel version on purpose: the panel's own setVisible would overwrite wanted_ and
    // start another refit from within the layout.
    QLabel::setVisible(wanted_ && !out);
}

int BarPanel::padding() const
{
    // As the label draws: the frame, the margins, and an indent at the left (half an "x" for
    // a framed label without one of its own); the same half "x" at the right.
    const int x = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    const int left = indent() >= 0 ? indent() : (frameWidth() > 0 ? x : 0);
    // With a frame of 1, no margin, no indent of its own and an "x" 6 pixels wide this gives 2 + 3
    // + 3 = 8.
    return 2 * (frameWidth() + margin()) + left + (frameWidth() > 0 ? x : 0);
}

// Measured on text_, not on what the label shows now, so a shortened panel still asks for its full
// width at the next fit.
int BarPanel::naturalWidth() const
{
    const QFontMetrics fm = fontMetrics();
    int textWidth = fm.horizontalAdvance(text_);
    // A path asks for the room of its file name; the rest of it shows as far as room is left.
    if (const qsizetype slash = text_.lastIndexOf(QLatin1Char('/')); elide_ == Elide::Path && slash > 0)
        textWidth = std::min(textWidth, fm.horizontalAdvance(kEllipsis + text_.mid(slash)));
    const int w = padding() + textWidth;
    // std::clamp needs its upper bound no lower than the lower one, hence the inner max. A panel
    // of fixed width gets that width whatever its text.
    return std::clamp(w, minimumWidth(), std::max(minimumWidth(), maximumWidth()));
}

int BarPanel::leastWidth() const
{
    if (minimumWidth() > 0) return std::min(minimumWidth(), naturalWidth());
    const QString start = text_.left(kLeastLetters) + kEllipsis;
    // For a very short text the start plus the mark can be wider than the text itself; the natural
    // width then is the limit.
    return std::min(naturalWidth(), padding() + fontMetrics().horizontalAdvance(start));
}

void BarPanel::fitTo(int width)
{
    // A panel left out is hidden: it keeps its whole text for when there is room again.
    QString shown = text_;
    bool elided = false;
    if (width > 0) {
        const int room = width - padding();
        const QFontMetrics fm = fontMetrics();
        if (fm.horizontalAdvance(text_) <= room) {
            shown = text_;
        } else {
            shown = elide_ == Elide::Path ? ElidePath(text_, fm, room)
                                          : fm.elidedText(text_, Qt::ElideRight, room);
            elided = true;
        }
    }
    // A width below the padding makes room negative, and even an empty text is then "shortened";
    // it must not count as such, or the tooltip would offer an empty text.
    elided_ = elided && !text_.isEmpty();
    // The QLabel version again: the panel's own setText would replace the whole text by the
    // shortened one.
    QLabel::setText(shown);
}

bool BarPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && elided_) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shownToolTip(), this);
        return true;
    }
    // A new font or style changes the measured widths of this panel, and with them the shares of
    // its neighbours.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        if (auto* bar = qobject_cast<PanelBar*>(parentWidget())) bar->refit();
    return QLabel::event(event);
}

// ---- The bar -----------------------------------------------------------------------------------

PanelBar::PanelBar(QWidget* parent) : QWidget(parent), layout_(new PanelLayout(this)) {}

BarPanel* PanelBar::addPanel(const QString& key, const QString& toolTip)
{
    auto* panel = new BarPanel(this);
    // The key must be set before the other overload runs, which makes the first nameless panel the
    // spring if there is none yet.
    panel->setObjectName(key);
    panel->setToolTip(toolTip);
    return addPanel(panel);
}

BarPanel* PanelBar::addPanel(BarPanel* panel)
{
    panel->installEventFilter(this);
    layout_->addWidget(panel);
    if (panel->objectName().isEmpty() && !spring_) spring_ = panel;
    panels_.push_back(panel);
    // setBevel writes into this slot, so it must exist before the call.
    bevels_.push_back(Inset);
    setBevel(count(), Inset);
    return panel;
}

BarPanel* PanelBar::panel(int index) const
{
    return index >= 1 && index <= count() ? panels_[static_cast<size_t>(index - 1)] : nullptr;
}

BarPanel* PanelBar::panel(const QString& key) const
{
    for (BarPanel* p : panels_)
        if (p->objectName() == key) return p;
    return nullptr;
}

void PanelBar::setBevel(int index, int bevel)
{
    BarPanel* p = panel(index);
    if (!p) return;
    bevels_[static_cast<size_t>(index - 1)] = bevel;
    p->setFrameShape(bevel == NoBevel ? QFrame::NoFrame : QFrame::Panel);
    p->setFrameShadow(bevel == Raised ? QFrame::Raised : QFrame::Sunken);
}

int PanelBar::bevel(int index) const
{
    return panel(index) ? bevels_[static_cast<size_t>(index - 1)] : NoBevel;
}

void PanelBar::setSpring(const QString& key)
{
    // An unknown key leaves the bar without a spring.
    spring_ = panel(key);
    refit();
}

void PanelBar::setPriorities(const QStringList& keys)
{
    priorities_ = keys;
    refit();
}

int PanelBar::rank(int index) const
{
    const BarPanel* p = panel(index);
    const qsizetype named = p && !p->objectName().isEmpty() ? priorities_.indexOf(p->objectName()) : -1;
    // Listed panels come before all others: with 3 keys listed they rank 0 to 2, while an unlisted
    // second panel gets 3 + 2 = 5, so the unlisted ones follow in bar order.
    return named >= 0 ? static_cast<int>(named) : static_cast<int>(priorities_.size()) + index;
}

void PanelBar::refit()
{
    layout_->invalidate();
    // The bar's own size need not have changed, so no resize would bring the new shares about; the
    // layout is run directly.
    layout_->setGeometry(rect());
}

bool PanelBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        for (int i = 1; i <= count(); ++i)
            if (panel(i) == watched) {
                // Qt reports a double click as press, release, double click, release. The first
                // release has already emitted panelClicked; the flag swallows the last one so that
                // no second click follows.
                if (type == QEvent::MouseButtonDblClick) {
                    afterDoubleClick_ = true;
                    emit panelDoubleClicked(i);
                } else if (afterDoubleClick_) {
                    afterDoubleClick_ = false;
                } else {
                    const auto* e = static_cast<QMouseEvent*>(event);
                    emit panelClicked(i, e->button(), e->modifiers());
                }
                break;
            }
    // The base filter returns false, so the panel still receives the event.
    return QWidget::eventFilter(watched, event);
}

}  // namespace signalview
