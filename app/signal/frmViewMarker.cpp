/*
 * Lets the user view and edit the time markers in a grid. MarkerTable holds the rows and the rules
 * of each edit, while the window copies its cells into the grid widget and asks for new values
 * through replaceable dialog callbacks. An edit goes to the table first, then to the grid, and
 * ends in changed(), which saves the markers and has an open signal window redraw. Rows are
 * counted as in the table, with 0 for the header, and are shifted by one wherever the widget is
 * touched.
 */
#include "signal/frmViewMarker.h"

#include <QCloseEvent>
#include <algorithm>
#include <QColorDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include "model/ProgramHost.h"
#include "model/WindowParts.h"
#include "model/frmEditDateTime.h"
#include "settings/SettingsStore.h"
#include "setup/FieldWidth.h"
#include "signal/GdiPainter.h"
#include "signal/ToolPlace.h"
#include "signal/frmViewSignal.h"
#include "text/Text.h"
#include "ui/MessageBox.h"

namespace signalview {

namespace {

const QString kTitle = QStringLiteral("Маркеры");
const QString kConfig = QStringLiteral("Config");
const PlaceKeys kPlaceKeys = {"ViewMarkerX", "ViewMarkerY", "ViewMarkerW", "ViewMarkerH"};

}  // namespace

// The buttons and dialog callbacks are made before SetDataFlexGrid, which sets the enabled state
// of two of the buttons. The place chosen here is provisional: the first show replaces it with a
// usable stored one.
frmViewMarker::frmViewMarker(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()),
      ctx_(ctx),
      table_(ctx.g),
      open_(ctx.g, &modMain::WindowOpenFlags::ViewMarkerOpen, &ctx.views, modMain::ViewKind::Marker, this)
{
    setWindowTitle(kTitle);

    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setColumnCount(MarkerColumns);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    MSFlexGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QStringList headers;
    for (const QString& h : MarkerHeaders()) headers << h;
    MSFlexGrid1->setHorizontalHeaderLabels(headers);
    const int t = twips();
    // The designed widths, widened where the window's font needs more for a whole moment or a
    // header.
    const QFontMetrics fm = MSFlexGrid1->fontMetrics();
    for (int c = 0; c < MarkerColumns; ++c) {
        const QString widest = c == 1 ? QStringLiteral("00.00.0000 00:00:00") : MarkerHeaders()[c];
        MSFlexGrid1->setColumnWidth(c, std::max(MarkerColumnWidths()[c] / t, fm.horizontalAdvance(widest) + 12));
    }
    // The widget numbers its data rows from 0 and its header apart, so a double click on its first
    // row arrives as table row 1.
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int c) { gridDoubleClick(r + 1, c); });

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // An auto-default button becomes the dialog's default once it has the focus; with that
        // off, Enter stays with cmdAdd unless another button is made default.
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("Добавить"));
    cmdAdd->setDefault(true);
    cmdDelete = button("cmdDelete", QStringLiteral("Удалить"));
    cmdClear = button("cmdClear", QStringLiteral("Очистить"));
    cmdClose = button("cmdClose", QStringLiteral("Закрыть"));
    connect(cmdAdd, &QPushButton::clicked, this, &frmViewMarker::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmViewMarker::cmdDelete_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmViewMarker::cmdClear_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    chooseColor = [this](int32_t initial) -> std::optional<int32_t> {
        const QColor c = QColorDialog::getColor(ColorFromBgr(initial), this, QStringLiteral("Цвет маркера"));
        if (!c.isValid()) return std::nullopt;
        return BgrFromRgb(c.rgb());
    };
    inputBox = [this](const QString& prompt, const QString& initial, int maxLength) {
        QInputDialog box(this);
        box.setWindowTitle(QStringLiteral("Маркер"));
        box.setLabelText(prompt);
        box.setTextValue(initial);
        // A text for a field of fixed width: the box takes no more than the field keeps.
        if (maxLength > 0)
            if (auto* edit = box.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
                setup::LimitToField(edit, maxLength);
        return box.exec() == QDialog::Accepted ? box.textValue() : QString();
    };
    editDate = [this] { return modMain::frmEditDateTime::EditModal(ctx_, this); };

    // The designed size, wide enough for the columns.
    int columns = 0;
    for (int c = 0; c < MarkerColumns; ++c) columns += MSFlexGrid1->columnWidth(c);
    // In a font that needs no wider columns the designed width decides: at 15 twips per pixel 7815
    // gives 521 pixels, and the height 2535 gives 169.
    resize(std::max(7815 / t, columns + 2 * MSFlexGrid1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
           2535 / t);
    SetDataFlexGrid();
    modMain::CentreOnScreen(this);
}

frmViewMarker::~frmViewMarker()
{
    // Covers a window destroyed without a close event; after a normal close the placeStored_ flag
    // makes this call do nothing.
    storePlace();
}

int frmViewMarker::twips() const
{
    return modMain::TwipsPerPixel(this);
}

// ---- Grid ----------------------------------------------------------------------------------

void frmViewMarker::SetDataFlexGrid()
{
    table_.refill();
    showCells();
    cmdDelete->setEnabled(table_.deleteEnabled());
    cmdClear->setEnabled(table_.clearEnabled());
}

void frmViewMarker::showCells()
{
    // The table's count includes the header and the widget's does not: 4 table rows make 3 widget
    // rows. Setting the count also drops surplus rows after a deletion.
    MSFlexGrid1->setRowCount(table_.rows() - 1);
    for (int r = 1; r < table_.rows(); ++r) showRow(r);
}

void frmViewMarker::showRow(int row)
{
    // Editing the empty last row can lengthen the table, so the widget may have to grow before the
    // row is filled. Shrinking is left to showCells.
    if (MSFlexGrid1->rowCount() < table_.rows() - 1) MSFlexGrid1->setRowCount(table_.rows() - 1);
    for (int c = 0; c < MarkerColumns; ++c) {
        QTableWidgetItem* item = MSFlexGrid1->item(row - 1, c);
        if (!item) {
            item = new QTableWidgetItem;
            MSFlexGrid1->setItem(row - 1, c, item);
        }
        item->setText(table_.cell(row, c));
        item->setTextAlignment(c == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
    }
    const int32_t color = table_.numberColor(row);
    // Colour 0 means no colour and clears the background; gridColor turns the missing brush back
    // into 0.
    MSFlexGrid1->item(row - 1, 0)->setBackground(color == 0 ? QBrush() : QBrush(ColorFromBgr(color)));
}

QString frmViewMarker::gridText(int row, int col) const
{
    if (row == 0) return MSFlexGrid1->horizontalHeaderItem(col)->text();
    const QTableWidgetItem* item = MSFlexGrid1->item(row - 1, col);
    return item ? item->text() : QString();
}

int32_t frmViewMarker::gridColor(int row) const
{
    const QTableWidgetItem* item = MSFlexGrid1->item(row - 1, 0);
    if (!item || item->background().style() == Qt::NoBrush) return 0;
    return BgrFromRgb(item->background().color().rgb());
}

int frmViewMarker::gridRows() const
{
    return MSFlexGrid1->rowCount() + 1;
}

int frmViewMarker::currentRow() const
{
    // Qt reports -1 when no cell is current, which becomes 0 here, the header row.
    return MSFlexGrid1->currentRow() + 1;
}

void frmViewMarker::setCurrentCell(int row, int col)
{
    MSFlexGrid1->setCurrentCell(row - 1, col);
}

void frmViewMarker::refreshAll(const modMain::RefreshPass& pass)
{
    (void)pass;
    SetDataFlexGrid();
}

// ---- Changes -------------------------------------------------------------------------------

void frmViewMarker::SaveMarker()
{
    // The qualified name is needed: inside the class a bare SaveMarker would find this method and
    // not the free function.
    signalview::SaveMarker(ctx_.g, ctx_.store);
}

void frmViewMarker::changed()
{
    SaveMarker();
    // The signal window may be closed, and the lookup can give nullptr, so both are tested before
    // the redraw.
    if (ctx_.g.ViewSignalOpen)
        if (frmViewSignal* v = OpenSignalView(ctx_)) v->BuildSignal();
}

void frmViewMarker::cmdAdd_Click()
{
    // The table holds 100 markers; a window opened on a full table still offers Добавить.
    if (!table_.add(vb::nowOle())) {
        platform::MsgBox(QStringLiteral("Маркеров не может быть больше %1.").arg(modMain::MarkerMaxN),
                         platform::MbOkOnly | platform::MbExclamation, kTitle);
        return;
    }
    showCells();
    if (!table_.addEnabled()) cmdAdd->setEnabled(false);
    cmdDelete->setEnabled(true);
    cmdClear->setEnabled(true);
    changed();
}

void frmViewMarker::cmdDelete_Click()
{
    const int row = currentRow();
    // Tested before the question, so the user is not asked about a row that cannot be deleted.
    if (!table_.canDelete(row)) return;
    if (platform::MsgBox(QStringLiteral("Вы действительно хотите удалить маркер?"),
                         platform::MbOkCancel | platform::MbExclamation, kTitle) != platform::MrOk)
        return;
    table_.remove(row);
    // A removal changes the row count and perhaps the buttons' state, so the whole grid is
    // refilled instead of one row.
    SetDataFlexGrid();
    changed();
}

void frmViewMarker::cmdClear_Click()
{
    if (platform::MsgBox(QStringLiteral("Вы действительно хотите очистить все маркеры?"),
                         platform::MbOkCancel | platform::MbExclamation, kTitle) != platform::MrOk)
        return;
    table_.clear();
    SetDataFlexGrid();
    changed();
}

void frmViewMarker::gridDoubleClick(int row, int col)
{
    // A row without a marker gives no entry, and the double click ends here.
    const auto entry = table_.entryOfRow(row);
    if (!entry) return;
    // Entries count from 1 and the marker arrays from 0: entry 3 is index 2.
    const std::size_t s = static_cast<std::size_t>(*entry - 1);
    modMain::GlobalState& g = ctx_.g;
    MarkerEdit result = MarkerEdit::Unchanged;
    switch (col) {
        case 0:
            // Leaving the dialog without a choice keeps the colour; the markers are saved and
            // drawn as they are.
            if (const auto c = chooseColor(g.MarkerColor[s])) table_.setColor(row, *c);
            result = MarkerEdit::Changed;
            break;
        case 1: {
            // The editor edits the record start: lend it the marker's moment, then restore it.
            const double record = g.DateTimeRecord;
            g.DateTimeRecord = g.MarkerDate[s];
            const bool ok = editDate();
            const double edited = g.DateTimeRecord;
            // Put back before the answer is looked at, so the record start is intact after a
            // cancel too and before changed() redraws the signal.
            g.DateTimeRecord = record;
            if (ok) table_.setDate(row, edited);
            result = MarkerEdit::Changed;
            break;
        }
        case 2:
            // The text is trimmed so that blanks around it do not take up room in the
            // length-limited box.
            result = table_.setRemark(
                row, inputBox(QStringLiteral("Введите описание маркера\r\n(не более 50 символов)"),
                              table_.cell(row, 2).trimmed(), MarkerRemarkWidth));
            break;
        case 3:
            result = table_.toggleShown(row);
            break;
        case 4:
            // A limit of 0 leaves the input unrestricted; the table judges the text and answers
            // Refused if it does not accept it.
            result = table_.setShift(row, inputBox(QStringLiteral("Введите величину вертикального сдвига текста маркера"),
                                                   table_.cell(row, 4), 0));
            if (result == MarkerEdit::Refused)
                platform::MsgBox(QStringLiteral("Сдвиг должен быть целым числом строк."),
                                 platform::MbOkOnly | platform::MbExclamation, kTitle);
            break;
        default:
            break;
    }
    // Unchanged and Refused both stop here, with nothing saved or redrawn.
    if (result != MarkerEdit::Changed) return;
    showRow(row);
    changed();
}

// ---- Place and size ------------------------------------------------------------------------

void frmViewMarker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at the first show alone: a window hidden and shown again stays where the user left it.
    if (PlacePending) {
        placeFromSettings();
        PlacePending = false;
    }
}

void frmViewMarker::placeFromSettings()
{
    const StoredPlace p = ReadPlace(this, ctx_.store, kConfig, kPlaceKeys);
    // Place and size are tested apart, so an unusable one does not discard the other. The 600
    // twips keep a corner of the window on the screen: with a width of 28800 the largest x
    // accepted is 28199. Negative values fail.
    if (p.x >= 0 && p.x < p.screenW - 600 && p.y >= 0 && p.y < p.screenH - 600) MoveTwips(this, p.x, p.y);
    if (p.w >= 0 && p.w < p.screenW && p.h >= 0 && p.h < p.screenH) SizeTwips(this, p.w, p.h);
}

void frmViewMarker::storePlace()
{
    // Closing and destruction both come here; the first call stores the place and later ones are
    // ignored.
    if (placeStored_) return;
    placeStored_ = true;
    StorePlace(this, ctx_.store, kConfig, kPlaceKeys);
}

void frmViewMarker::closeEvent(QCloseEvent* event)
{
    storePlace();
    QDialog::closeEvent(event);
}

// Escape is the cancel button Закрыть: the window closes (and unloads), not only hides.
void frmViewMarker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so the place is stored on this path as well.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmViewMarker::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int t = twips();
    const int w = width() * t, h = height() * t;
    // The 615 twips below the grid hold the buttons: they start 495 above the bottom edge and are
    // 375 high, which leaves 120 above and below them.
    if (h - 615 > 0) modMain::PlaceTwips(MSFlexGrid1, 0, 0, w, h - 615);
    const int top = h - 495 > 0 ? h - 495 : cmdAdd->y() * t;
    // The buttons follow the right edge. At a width of 7815 the last one starts at 6615 and ends
    // at 7710, and neighbours stand 105 apart.
    const int lefts[] = {w - 4800, w - 3600, w - 2400, w - 1200};
    QPushButton* buttons[] = {cmdAdd, cmdDelete, cmdClear, cmdClose};
    for (int i = 0; i < 4; ++i) {
        // In a window too narrow for the row, a button whose left edge would reach 0 or less keeps
        // its present x: at a width of 4500 that is cmdAdd, with -300.
        const int left = lefts[i] > 0 ? lefts[i] : buttons[i]->x() * t;
        modMain::PlaceTwips(buttons[i], left, top, 1095, 375);
    }
}

}  // namespace signalview
