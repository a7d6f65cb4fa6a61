/*
 * Shows the parameter table in a Qt grid and connects it to the main window's column menu.
 * Refreshes, resizes and column clicks all go through BuildData, which has table_ compute its rows
 * and column widths and then calls showGrid to bring the widget into line with table_.grid. The
 * widget is thus a mere view: a text set directly in it is replaced at the next showGrid, and the
 * clipboard copy is taken from table_. The check marks live in the host's menu and are read again
 * at each BuildData.
 */
#include "parameters/frmViewTable.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cmath>

#include "model/OpenViews.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/StateEvents.h"

namespace parameters {

namespace {

// The same name that the mnuTableViewCol command builds when the table is closed, so both ways
// switch the same menu item.
QString columnItem(int i)
{
    return QStringLiteral("mnuTableViewCol(%1)").arg(i);
}

// The column items of the main window's menu "Таблица".
class HostColumnMenu : public ColumnMenu {
public:
    explicit HostColumnMenu(modMain::ProgramHost& host) : host_(host) {}
    bool isChecked(int index) const override { return host_.isChecked(columnItem(index)); }
    void setCaption(int index, const QString& caption) override { host_.SetMenuCaption(columnItem(index), caption); }

private:
    // A reference is enough, because BuildData creates this object on its stack for one call.
    modMain::ProgramHost& host_;
};

// The caption row (row 0) wraps its captions onto as many lines as they need; the channels'
// rows keep one line each, what does not fit elided (the whole text is the entry's tool tip).
class CaptionRowWraps : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The grid's word wrap covers all its cells, so the flag is taken away again here. This
        // must follow the base call, which fills in the option.
        if (index.row() > 0) option->features &= ~QStyleOptionViewItem::WrapText;
    }
};

}  // namespace

frmViewTable::frmViewTable(modMain::AppContext& ctx, QWidget* parent)
    : ViewWindow(ctx, modMain::ViewKind::Table, &modMain::WindowOpenFlags::ViewTableOpen, parent),
      grid_(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frmViewTable"));
    setWindowTitle(QStringLiteral("Таблица"));
    grid_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(true);
    // The grid does not take ownership of a delegate; making the grid its parent gets it deleted.
    grid_->setItemDelegate(new CaptionRowWraps(grid_));
    // The family set here stays, while showGrid replaces the size with the table's own.
    grid_->setFont(QFont(QStringLiteral("Liberation Sans"), 7));
    // Mouse events in a scrolling widget arrive at its viewport, so the filter must sit there and
    // not on the grid.
    grid_->viewport()->installEventFilter(this);
    BuildData();
}

frmViewTable::~frmViewTable() = default;

QSize frmViewTable::sizeHint() const
{
    // At 15 twips to the pixel this is 402 by 229 pixels.
    return {6030 / 15, 3435 / 15};  // the designed size in twips
}

double frmViewTable::innerWidthTwips() const
{
    return width() * kTwipsPerPixel;
}

void frmViewTable::BuildData()
{
    HostColumnMenu menu(ctx_.host);
    // Must be set before the table is built, since it decides whether the value cells are filled.
    // The function passed below takes the whole channel list, which selects the overload that
    // computes the channels together.
    table_.record = ctx_.events.holdsRecord();
    table_.BuildData(g_, innerWidthTwips(), menu, [this](const std::vector<int32_t>& channels) {
        return modMain::AccountVolumeAndProbeChannels(ctx_, channels);
    });
    showGrid();
}

void frmViewTable::showGrid()
{
    const TableGrid& t = table_.grid;
    // Holds back repainting until the sizes, texts and heights all agree; the last line of the
    // method turns it on again.
    grid_->setUpdatesEnabled(false);
    QFont font = grid_->font();
    // Point sizes are floating-point numbers, so a small tolerance keeps rounding from setting the
    // font anew at each call.
    if (std::abs(font.pointSizeF() - t.fontSize) > 1e-3) {
        font.setPointSizeF(t.fontSize);
        grid_->setFont(font);
    }
    if (grid_->rowCount() != t.rows) grid_->setRowCount(t.rows);
    if (grid_->columnCount() != t.cols) grid_->setColumnCount(t.cols);
    const QBrush fixed = palette().button();
    for (int32_t r = 0; r < t.rows; ++r)
        for (int32_t c = 0; c < t.cols; ++c) {
            QTableWidgetItem* item = grid_->item(r, c);
            // A cell that has never been set has no item. The grid owns the one handed to it, so
            // nothing is deleted here.
            if (!item) {
                item = new QTableWidgetItem;
                grid_->setItem(r, c, item);
            }
            if (item->text() != t.cell(r, c)) item->setText(t.cell(r, c));
            const bool isFixed = r < t.fixedRows || c < t.fixedCols;
            if (isFixed) item->setBackground(fixed);
            // The caption row is centred; data cells keep the grid's alignment.
            if (r == 0) item->setTextAlignment(Qt::AlignCenter);
        }
    for (int32_t c = 0; c < t.cols; ++c) {
        const int32_t w = t.widths[static_cast<size_t>(c)];
        // Width 0 stands for an unchecked column, which is hidden, though its cells are still
        // filled above. Other widths are rounded to whole pixels: at 15 twips to the pixel, 1000
        // twips are 66.67 and become 67.
        grid_->setColumnHidden(c, w == 0);
        if (w > 0) grid_->setColumnWidth(c, static_cast<int>(std::lround(w / kTwipsPerPixel)));
    }
    // The channels' rows one line high at this font; the caption row as high as its longest
    // caption wraps at this font and these widths.
    grid_->resizeRowToContents(1);
    // Row 1 serves as the pattern for the channels' rows, whose text does not wrap.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->rowHeight(1));
    // This comes last because a new default size also resizes the caption row. The column widths
    // must be set by now, since they decide where the captions wrap.
    grid_->resizeRowToContents(0);
    grid_->setUpdatesEnabled(true);
}

// Copies the table as last built, without computing it again.
void frmViewTable::CopyToClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(table_.CopyText());
}

// The check mark is switched first, because BuildData asks the menu which columns to show.
void frmViewTable::ColumnItemClick(int index)
{
    const QString item = columnItem(index);
    ctx_.host.SetMenuChecked(item, !ctx_.host.isChecked(item));
    BuildData();
}

// The contents are already in place after BuildData, so a repaint is enough.
void frmViewTable::build()
{
    grid_->viewport()->update();
}

void frmViewTable::refreshAll(const modMain::RefreshPass&)
{
    BuildData();
}

// The active channel's type chooses the column set, so a change there can replace the whole table
// and not just one row.
void frmViewTable::refreshActiveChannel(const modMain::RefreshPass&)
{
    BuildData();
}

void frmViewTable::resizeEvent(QResizeEvent* event)
{
    ViewWindow::resizeEvent(event);
    // The grid is sized by hand to fill the window. The table is then built again because its
    // column widths may be stretched to the new window width.
    grid_->setGeometry(rect());
    BuildData();
}

bool frmViewTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            ctx_.host.PopupMenu(QStringLiteral("mnuTable"), e->globalPosition().toPoint());
            // Returning true keeps the right click from the grid, so opening the menu does not
            // move the selection. Other events go on to the base class.
            return true;
        }
    }
    return ViewWindow::eventFilter(watched, event);
}

frmViewTable* OpenTableView(modMain::AppContext& ctx)
{
    return dynamic_cast<frmViewTable*>(ctx.views.get(modMain::ViewKind::Table));
}

}  // namespace parameters
