/*
 * Shows one value per channel and column, check frequencies or filter settings, in a grid where
 * the user types them in Hz or as harmonic numbers. The free functions turn the stored values into
 * text and back, GridModel holds the cell texts along with a snapshot of what was loaded, and the
 * dialog only displays the model and feeds it key presses. Stored values travel as a flat list,
 * channel by channel, while grid rows follow the channels on show, with row 0 standing for all of
 * them. A layout must precede a load, since the load fills the rows that the layout chose. Reading
 * the grid yields a result or a message and leaves the global state untouched.
 */
#include "setup/SetupGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "mainwin/MainRules.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace {

// A colour value 0x00BBGGRR as a colour.
QColor colourOfBgr(int32_t bgr)
{
    // The low byte is red, so 0x000000FF gives pure red and 0x00FF0000 pure blue; the top byte is
    // ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

namespace setup {

namespace {

// Marks a value that is not set, shown as an empty cell. A float holds -1 exactly, which is why
// plain == comparisons with it are reliable.
constexpr float kNotSet = -1.0f;

}  // namespace

int GridColumns(GridTable table)
{
    return table == GridTable::Probe ? modMain::ProbeFreqPerChannel : modMain::FilterValuesPerChannel;
}

// The list is row-major by channel number: channel n, column k (from 0) sits at (n - 1) * columns
// + k, whether or not the channel is visible. ApplyGrid and GridModel::load index it the same way.
GridValues StoredValues(const modMain::GlobalState& g, GridTable table)
{
    if (table == GridTable::Probe) return GridValues(g.ProbeFreq.begin(), g.ProbeFreq.end());
    // The filter settings are stored as one small array per channel, so they are strung together
    // in channel order to match the flat form of the check frequencies.
    GridValues v;
    for (const modMain::TypeFilter& f : g.Filter) v.insert(v.end(), f.begin(), f.end());
    return v;
}

// Expects a list of the full table size, as StoredValues produces. A refused ApplyGrid result
// carries an empty list and must not be passed on: the filter branch indexes without a bounds
// check.
void StoreValues(modMain::GlobalState& g, GridTable table, const GridValues& values)
{
    if (table == GridTable::Probe) {
        std::copy(values.begin(), values.end(), g.ProbeFreq.begin());
        return;
    }
    for (std::size_t n = 0; n < g.Filter.size(); ++n)
        for (std::size_t k = 0; k < g.Filter[n].size(); ++k) g.Filter[n][k] = values[n * g.Filter[n].size() + k];
}

// The column number k counts from 1 here, while the model's cells count from 0, so callers holding
// a cell index add 1.
QString GridColumnCaption(GridTable table, int k, bool harmonic)
{
    if (table == GridTable::Probe)
        return harmonic ? QStringLiteral("N%1").arg(k) : QStringLiteral("F%1, Гц").arg(k);
    static const char16_t* const names[] = {u"ФВЧ", u"ФНЧ", u"Фикс", u"Тунель"};
    // The clamp keeps an out-of-range k inside the four names: 0 gives the first and 9 the last.
    const QString name = QString::fromUtf16(names[std::clamp(k, 1, 4) - 1]);
    return harmonic ? name : name + QStringLiteral(", Гц");
}

QString GridRowCaption(const modMain::GlobalState& g, int32_t channel)
{
    const auto s = modMain::ChannelSlot(channel);
    const int32_t type = g.ChannelType[s];
    // A type number outside the name list leaves the name empty instead of indexing past its end;
    // the rest of the caption is still built.
    const QString typeName = type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QString();
    return QStringLiteral("Канал №%1 (").arg(channel) + typeName + QStringLiteral(": ") + g.ChannelPlace[s] +
           QLatin1Char(' ') + g.ChannelDirection[s] + QLatin1Char(')');
}

// The nominal speed is in rpm, so the harmonic number is Hz * 60 / rpm: 50 Hz at 3000 rpm gives 1.
// The result is rounded to a whole number, half to even, so 75 Hz (1.5) shows as 2 and 125 Hz
// (2.5) also as 2. This loss is why ApplyGrid must not convert untouched cells back.
QString GridCellText(float value, bool harmonic, double freqNominal)
{
    if (value == kNotSet) return QString();
    if (!harmonic) return vb::format(value, QStringLiteral("Standard"));
    // Written as a negated comparison so that NaN is caught along with zero and negative speeds;
    // without a speed no harmonic can be worked out and the cell stays blank.
    if (!(freqNominal > 0)) return QString();
    return vb::intText(static_cast<long long>(vb::roundHalfEven(value * 60.0 / freqNominal)));
}

std::optional<double> GridCellNumber(const QString& text)
{
    QString t = text;
    // Both the ordinary and the non-breaking blank can separate groups of digits, so "1 000"
    // reaches the parser as "1000".
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    return vb::parseDouble(t);
}

// Chooses the channels that get a row and empties the cells. With VisibleChannels set only
// switched-on channels are listed, so a row number is then no longer the channel number; channels_
// gives the translation, with row r belonging to channels_[r - 1].
void GridModel::layout(const modMain::GlobalState& g)
{
    channels_.clear();
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (!g.VisibleChannels || g.ChannelOn[modMain::ChannelSlot(n)] == 1) channels_.push_back(n);
    // Sized only after channels_ is complete, because the number of rows depends on it.
    cells_.assign(static_cast<std::size_t>(rows()) * columns(), QString());
    loaded_ = cells_;
}

// Needs layout first and a list covering every channel. Row 0 is left empty, since it has no
// stored value of its own and serves only for entry.
void GridModel::load(const GridValues& values, bool harmonic, double freqNominal)
{
    cells_.assign(static_cast<std::size_t>(rows()) * columns(), QString());
    for (int r = 1; r < rows(); ++r) {
        const int32_t n = channels_[static_cast<std::size_t>(r - 1)];
        for (int k = 0; k < columns(); ++k)
            setCell(r, k, GridCellText(values[static_cast<std::size_t>(n - 1) * columns() + k], harmonic, freqNominal));
    }
    // The snapshot is taken from the displayed text, not the numbers, so ApplyGrid can tell an
    // edited cell from an untouched one by comparing strings.
    loaded_ = cells_;
}

void GridModel::typeCharacter(int row, int col, QChar c)
{
    // Codes below 27 are control characters, such as the 3 that Ctrl+C delivers as text; of the
    // others, those for which KeyPressNumber returns 0 are dropped as well. There is no caret, so
    // an accepted character goes to the end of the cell.
    if (c.unicode() < 27 || modMain::KeyPressNumber(c.unicode()) == 0) return;
    setCell(row, col, cell(row, col) + c);
}

void GridModel::backspace(int row, int col)
{
    const QString& t = cell(row, col);
    // A cell that is empty or holds only blanks is left as it is.
    if (t.trimmed().isEmpty()) return;
    setCell(row, col, t.left(t.size() - 1));
}

// Leaves loaded_ alone on purpose: a cell that had text now differs from its snapshot, which makes
// ApplyGrid treat it as not set instead of keeping the stored value.
void GridModel::clearAll()
{
    std::fill(cells_.begin(), cells_.end(), QString());
}

// The 1 added to the index allows for row 0. A channel that the current layout hides gives -1,
// which callers have to check before using it as a row.
int GridModel::rowOf(int32_t channel) const
{
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i] == channel) return static_cast<int>(i) + 1;
    return -1;
}

// Works out the new values without changing the model or the state, so a refusal leaves both as
// they were. Channel rows are handled first and row 0 after them, which lets row 0 win. An
// unreadable entry in a channel row therefore refuses the whole grid even if row 0 would have
// overwritten it.
GridApplyResult ApplyGrid(const GridModel& m, const GridValues& stored, bool harmonic, double freqNominal)
{
    const bool probe = m.table() == GridTable::Probe;
    const int cols = m.columns();
    GridApplyResult r;
    // Starting from the stored list keeps the values of channels that have no row; they are not
    // touched by row 0 either, as it spreads only over the rows shown.
    r.values = stored;
    for (int row = 0; row < m.rows(); ++row)
        for (int k = 0; k < cols; ++k) r.cells.push_back(m.cell(row, k));
    auto refuse = [&](const QString& text) {
        // An empty value list together with a filled error marks the refusal; the cell texts stay
        // in the result as typed.
        r.values.clear();
        r.error = text;
        return r;
    };
    auto cellIndex = [&](int row, int k) { return static_cast<std::size_t>(row) * cols + k; };
    // The value an entry stands for, or nothing when it cannot be converted.
    auto entry = [&](const QString& text, int32_t channel, int k) -> std::optional<float> {
        const auto v = GridCellNumber(text);
        // Channel 0 is no real channel here but tells the message that the entry came from row 0.
        const QString where = channel ? QStringLiteral("канал №%1").arg(channel) : QStringLiteral("строка \"Все\"");
        if (!v) {
            r.error = QStringLiteral("Значение \"") + text + QStringLiteral("\" (") + where + QStringLiteral(", ") +
                      GridColumnCaption(m.table(), k + 1, harmonic) + QStringLiteral(") не является числом!");
            return std::nullopt;
        }
        // Checked only for cells that were actually edited, so a harmonic view without a nominal
        // speed can still be applied when nothing was typed.
        if (harmonic && !(freqNominal > 0)) {
            r.error = QStringLiteral("Номинальная частота вращения не задана: номера гармоник не могут быть "
                                     "пересчитаны в Гц. Введите значения в Гц.");
            return std::nullopt;
        }
        // Inverse of the conversion in GridCellText: harmonic 2 at 3000 rpm becomes 2 * 3000 / 60
        // = 100 Hz.
        const double hz = harmonic ? *v * freqNominal / 60.0 : *v;
        // A check frequency of zero or below counts as not set, while a filter entry keeps its
        // number as converted.
        return probe && !(hz > 0) ? kNotSet : static_cast<float>(hz);
    };

    // Channel rows.
    for (int row = 1; row < m.rows(); ++row) {
        const int32_t n = m.channels()[static_cast<std::size_t>(row - 1)];
        for (int k = 0; k < cols; ++k) {
            const QString& text = m.cell(row, k);
            // Without this skip the rounding of the harmonic view would creep into the data: a
            // stored 75 Hz at 3000 rpm shows as 2, and converting that back would store 100 Hz
            // although the user changed nothing.
            if (text == m.loaded(row, k)) continue;  // as loaded: the stored value stands
            float& value = r.values[static_cast<std::size_t>(n - 1) * cols + k];
            if (text.trimmed().isEmpty()) {
                value = kNotSet;
                continue;
            }
            const auto v = entry(text, n, k);
            if (!v) return refuse(r.error);
            value = *v;
        }
    }
    // The "Все" row overrides its columns.
    for (int k = 0; k < cols; ++k) {
        const QString text = m.cell(0, k);
        // A blank cell in row 0 means no override, unlike a blank channel cell, which clears its
        // value.
        if (text.trimmed().isEmpty()) continue;
        const auto v = entry(text, 0, k);
        if (!v) return refuse(r.error);
        // The entry moves from row 0 into the rows below, so showing the result leaves row 0 blank
        // and a later apply does not repeat the override over newer channel entries.
        r.cells[cellIndex(0, k)].clear();
        for (int row = 1; row < m.rows(); ++row) {
            const int32_t n = m.channels()[static_cast<std::size_t>(row - 1)];
            r.values[static_cast<std::size_t>(n - 1) * cols + k] = *v;
            // For check frequencies a typed 0 comes back as not set, so the rows show blanks and
            // not the 0.
            r.cells[cellIndex(row, k)] = *v == kNotSet && probe ? QString() : text;
        }
    }
    return r;
}

QString FilterHelpText()
{
    static const char16_t* const paragraphs[] = {
        u"Функция фильтрации сигнала.",
        u"ФВЧ - Фильтр Высоких Частот. При использовании данного фильтра происходит пропуск без изменений \"высоких\" "
        u"частот сигнала выше указанного в поле значения, частоты ниже указанного в поле значения не пропускаются "
        u"(очистка).",
        u"ФНЧ - Фильтр Низких Частот. При использовании данного фильтра происходит пропуск без изменений \"низких\" "
        u"частот сигнала ниже указанного в поле значения, частоты выше указанного в поле значения не пропускаются "
        u"(очистка).",
        u"Фикс - Фиксированный фильтр. При использовании данного фильтра происходит пропуск без изменения все частоты "
        u"сигнала кроме указанного в поле значения, частота указанная в поле значения не пропускаются (очистка).",
        u"Тунель - Тунельный фильтр. При использовании данного фильтра происходит пропуск без изменения только частоты "
        u"сигнала указанного в поле значения, остальные частоты не пропускаются (очистка).",
        u"В поля можно вводить значения частоты в Гц или номер гармоники, в зависимости от выбранного типа ввода.",
        u"Кнопка \"Очистка\" производит очистку всех полей.",
        u"Кнопка \"Применить\" запускает процесс фильтрации сигнала, согласно выставленных значений указанных в полях "
        u"таблицы. Результаты фильтрации можно сразу увидить в окнах \"Сигнал\" и \"Спектр\". Окно фильтра при этом не "
        u"закрывается.",
        u"Кнопка \"ОК\" аналогично запускает процесс фильтрации сигнала как и при нажатии кнопки \"Применить\", только в "
        u"этом случаи окно фильтра закрывается.",
        u"Кнопка \"Отмена\" отменяет процесс фильтрации сигнала.",
        u"При включении функции \"Сохранение настроек как общих\", введенные значения в поля будут сохранены, для "
        u"последующих запусков фильтра.",
        u"Для одновременной фильтрации сигналов по всем каналам, значения вводятся в строку \"Все\".",
    };
    QString text;
    // Each paragraph is followed by an empty line, the last one included.
    for (const char16_t* p : paragraphs) text += QString::fromUtf16(p) + QStringLiteral("\n\n");
    return text;
}

}  // namespace setup

// ---- The grid control ------------------------------------------------------------------------

void SetupGridTable::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            QTableWidget::keyPressEvent(event);
            return;
        case Qt::Key_Backspace:
            emit backspacePressed();
            return;
        case Qt::Key_Delete:
            return;  // the cell is emptied when the key is released
        default:
            break;
    }
    // Enter and Escape belong to the dialog's default and cancel buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // An ignored key event goes on to the parent widget, which is how the dialog gets to see
        // it.
        event->ignore();
        return;
    }
    // The text is empty for keys such as Shift, and then nothing is emitted; filtering the
    // characters is left to GridModel::typeCharacter.
    for (QChar c : event->text()) emit characterTyped(c);
}

void SetupGridTable::keyReleaseEvent(QKeyEvent* event)
{
    // A held key produces repeated release events, which the auto-repeat test drops, so one press
    // of Delete empties the cell once.
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat()) emit deleteReleased();
    QTableWidget::keyReleaseEvent(event);
}

// ---- The dialog ------------------------------------------------------------------------------

frmSetupGrid::frmSetupGrid(modMain::AppContext& ctx, setup::GridTable table, const QString& name,
                           const QString& caption, const QString& unitKey, bool modMain::WindowOpenFlags::*flag,
                           modMain::ViewKind kind, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      model_(table),
      unitKey_(unitKey),
      open_(ctx.g, flag, &ctx.views, kind, this)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    MSFlexGrid1 = new SetupGridTable(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // No in-place editor may open: the texts live in the model, and what an editor wrote into an
    // item would be lost at the next showCells.
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    chkSave = new QCheckBox(QStringLiteral("Сохранение настроек как общих"), this);
    optType[0] = new QRadioButton(QStringLiteral("Гармоника"), this);
    optType[1] = new QRadioButton(QStringLiteral("Частота"), this);
    cmdClear = new QPushButton(QStringLiteral("Очистка"), this);
    cmdApply = new QPushButton(QStringLiteral("Применить"), this);
    cmdOK = new QPushButton(QStringLiteral("ОК"), this);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    chkSave->setObjectName(table == setup::GridTable::Probe ? QStringLiteral("chkSaveProbe")
                                                            : QStringLiteral("chkSaveFilter"));
    for (int i = 0; i < 2; ++i) optType[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("optType(%1)").arg(i));
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Buttons in a dialog are auto-default unless told otherwise, and one with the focus would
    // take Enter away from OK.
    for (QPushButton* b : {cmdClear, cmdApply, cmdCancel}) b->setAutoDefault(false);
    cmdOK->setDefault(true);

    connect(MSFlexGrid1, &SetupGridTable::characterTyped, this, [this](QChar c) {
        const int row = MSFlexGrid1->currentRow(), col = MSFlexGrid1->currentColumn();
        // The table reports -1 when it has no current cell, which must not reach the model as an
        // index.
        if (row < 0 || col < 0) return;
        model_.typeCharacter(row, col, c);
        showCells();
    });
    connect(MSFlexGrid1, &SetupGridTable::backspacePressed, this, [this] { edit(&setup::GridModel::backspace); });
    connect(MSFlexGrid1, &SetupGridTable::deleteReleased, this, [this] { edit(&setup::GridModel::clearCell); });
    // Connected to clicked and not toggled, so that setting the button from code in finishLoad
    // neither reloads the grid nor writes the setting back.
    for (int i = 0; i < 2; ++i)
        connect(optType[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { optionClick(i); });
    connect(cmdClear, &QPushButton::clicked, this, [this] {
        model_.clearAll();
        showCells();
    });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { modMain::ApplyThenClose(this, [this] { return Apply(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
}

frmSetupGrid::~frmSetupGrid() = default;

// Completes what the constructor began, and has to run before the grid shows anything. The unit is
// set before reload because captions and cell texts depend on it, and the window is measured last
// because its size depends on the number of rows.
void frmSetupGrid::finishLoad(QPushButton* extra)
{
    auto* options = new QHBoxLayout;
    options->addWidget(chkSave);
    options->addStretch();
    options->addWidget(optType[0]);
    options->addWidget(optType[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClear);
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    if (extra) buttons->addWidget(extra);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MSFlexGrid1);
    layout->addLayout(options);
    layout->addLayout(buttons);

    // Only a stored "1" selects Hz; a missing entry or other text means harmonics. optionClick
    // writes the same key.
    const bool hz = ctx_.store.readText(settingskeys::Config, unitKey_, QStringLiteral("0")) == QLatin1String("1");
    optType[hz ? 1 : 0]->setChecked(true);
    reload();
    layoutWindow();
}

void frmSetupGrid::layoutWindow()
{
    // Rows of 225 twips and columns of 600 (check frequencies) or 900 twips (filters), but never
    // narrower than the font needs; the grid shows every row, up to what the screen holds.
    const double dpi = modMain::logicalDpi(this);
    const bool probe = model_.table() == setup::GridTable::Probe;
    QHeaderView* rowsHeader = MSFlexGrid1->verticalHeader();
    QHeaderView* columnsHeader = MSFlexGrid1->horizontalHeader();
    // At 96 dpi 225 twips come to 15 pixels, so with larger fonts the text height decides.
    const int rowHeight = std::max(modMain::twipsToPixels(225, dpi), MSFlexGrid1->fontMetrics().height() + 4);
    rowsHeader->setMinimumSectionSize(rowHeight);
    rowsHeader->setDefaultSectionSize(rowHeight);
    const QString widest = probe ? QStringLiteral("F64, Гц") : QStringLiteral("Тунель, Гц");
    const int columnWidth = std::max(modMain::twipsToPixels(probe ? 600 : 900, dpi),
                                     columnsHeader->fontMetrics().horizontalAdvance(widest) + 8);
    columnsHeader->setMinimumSectionSize(columnWidth);
    columnsHeader->setDefaultSectionSize(columnWidth);
    const int frame = 2 * MSFlexGrid1->frameWidth();
    const int scroll = MSFlexGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = rowsHeader->sizeHint().width() + model_.columns() * columnWidth + frame + scroll + 2;
    // Only the check-frequency table reserves height for a horizontal scroll bar; room for the
    // vertical one is part of the width in both tables.
    int height = columnsHeader->sizeHint().height() + model_.rows() * rowHeight + frame + (probe ? scroll : 0) + 2;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Caps the grid, not the window, leaving room for the controls below it: an available area
        // of 1920 x 1080 allows 1728 x 756. Beyond that the grid scrolls.
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
        height = std::min(height, screen->availableGeometry().height() * 7 / 10);
    }
    MSFlexGrid1->setFixedSize(width, height);
    adjustSize();
    // The grid's size is fixed by now, so the hint is final; centring has to follow because it
    // depends on the window's size.
    setFixedSize(sizeHint());
    modMain::CentreOnScreen(this);
}

bool frmSetupGrid::harmonic() const
{
    // Tests the Hz button, so harmonics also apply while neither button is checked.
    return !optType[1]->isChecked();
}

void frmSetupGrid::OutCaptionCol()
{
    QStringList captions;
    for (int k = 1; k <= model_.columns(); ++k) captions << setup::GridColumnCaption(model_.table(), k, harmonic());
    MSFlexGrid1->setHorizontalHeaderLabels(captions);
}

// Reloads from the stored values, which discards entries typed but not yet applied.
void frmSetupGrid::OutData()
{
    model_.load(setup::StoredValues(ctx_.g, model_.table()), harmonic(), ctx_.g.FreqNominal);
    showCells();
}

// Rebuilds rows, captions, colours and texts from the current state, for the first load and
// whenever the channel set-up may have changed. Unapplied entries are lost with it.
void frmSetupGrid::reload()
{
    const modMain::GlobalState& g = ctx_.g;
    // Read before the table is cleared and resized, since that can drop the current cell.
    const int row = MSFlexGrid1->currentRow(), col = MSFlexGrid1->currentColumn();
    model_.layout(g);
    // Deletes the old items and header items; the new ones created below belong to the table.
    MSFlexGrid1->clear();
    MSFlexGrid1->setRowCount(model_.rows());
    MSFlexGrid1->setColumnCount(model_.columns());
    for (int r = 0; r < model_.rows(); ++r)
        for (int k = 0; k < model_.columns(); ++k) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MSFlexGrid1->setItem(r, k, item);
        }
    // Row captions and colours: "Все" on grey, a channel in its type's colour (or black), a
    // switched-off channel grey in the layout of all 32.
    auto* all = new QTableWidgetItem(QStringLiteral("Все"));
    all->setTextAlignment(model_.table() == setup::GridTable::Filter ? Qt::AlignRight | Qt::AlignVCenter
                                                                      : Qt::AlignLeft | Qt::AlignVCenter);
    MSFlexGrid1->setVerticalHeaderItem(0, all);
    for (int k = 0; k < model_.columns(); ++k) {
        MSFlexGrid1->item(0, k)->setBackground(QColor(0xE0, 0xE0, 0xE0));
        MSFlexGrid1->item(0, k)->setForeground(Qt::black);
    }
    for (int r = 1; r < model_.rows(); ++r) {
        const int32_t n = model_.channels()[static_cast<std::size_t>(r - 1)];
        QColor colour = Qt::black;
        if (g.ColorType) {
            const int kit = mainwin::ChannelKit(g, n);
            // Kit numbers count from 1 and the table from 0; a number outside the table keeps the
            // text black.
            if (kit >= 1 && kit <= modMain::ColorTableN) colour = colourOfBgr(g.ColorTable[static_cast<std::size_t>(kit - 1)]);
        }
        // Comes after the type colour so that grey wins. With VisibleChannels set there are no
        // switched-off rows to mark.
        if (!g.VisibleChannels && g.ChannelOn[modMain::ChannelSlot(n)] != 1) colour = QColor(0x80, 0x80, 0x80);
        auto* caption = new QTableWidgetItem(setup::GridRowCaption(g, n));
        caption->setForeground(colour);
        MSFlexGrid1->setVerticalHeaderItem(r, caption);
        for (int k = 0; k < model_.columns(); ++k) MSFlexGrid1->item(r, k)->setForeground(colour);
    }
    OutCaptionCol();
    OutData();
    // The position is restored by row number, not by channel, so after a change of the visible
    // channels it may belong to another one. If it no longer fits, the top left cell is chosen.
    if (row >= 0 && col >= 0 && row < model_.rows() && col < model_.columns())
        MSFlexGrid1->setCurrentCell(row, col);
    else
        MSFlexGrid1->setCurrentCell(0, 0);
}

void frmSetupGrid::refreshAll(const modMain::RefreshPass& pass)
{
    // Passes made while measuring are skipped; a reload on each of them would wipe what the user
    // is typing.
    if (!pass.measuring) reload();
}

void frmSetupGrid::showCells()
{
    for (int r = 0; r < model_.rows(); ++r)
        for (int k = 0; k < model_.columns(); ++k)
            if (QTableWidgetItem* item = MSFlexGrid1->item(r, k)) item->setText(model_.cell(r, k));
}

void frmSetupGrid::showResult(const setup::GridApplyResult& r)
{
    // The result must come from the present layout, because its cells are addressed by the model's
    // current rows and columns.
    for (int row = 0; row < model_.rows(); ++row)
        for (int k = 0; k < model_.columns(); ++k)
            model_.setCell(row, k, r.cells[static_cast<std::size_t>(row) * model_.columns() + k]);
    showCells();
}

// Shared by the operations that need only a cell position, passed as a pointer to the GridModel
// method.
void frmSetupGrid::edit(void (setup::GridModel::*op)(int, int))
{
    const int row = MSFlexGrid1->currentRow(), col = MSFlexGrid1->currentColumn();
    if (row < 0 || col < 0) return;
    (model_.*op)(row, col);
    showCells();
}

void frmSetupGrid::optionClick(int index)
{
    // The clicked button is already checked at this point, so harmonic() gives the new unit for
    // both calls.
    OutCaptionCol();
    OutData();
    ctx_.store.writeText(settingskeys::Config, unitKey_, QString::number(index));
}

// Takes the column counted from 1 and does nothing without an active channel or with a column
// outside the table.
void frmSetupGrid::goToActiveChannel(int k)
{
    const modMain::GlobalState& g = ctx_.g;
    const int32_t active = modMain::ActiveChannelOrNone(g);
    if (!active || k < 1 || k > model_.columns()) return;
    // In the full layout channel n is in row n, so no search is needed.
    int row = active;
    if (g.VisibleChannels) {
        row = 0;
        // Counts the switched-on channels up to the active one. With 1, 3 and 5 on, active channel
        // 5 gives row 3; a switched-off channel 4 gives row 2, the nearest listed one before it,
        // and row 0 if there is none.
        for (int32_t n = 1; n <= active; ++n)
            if (g.ChannelOn[modMain::ChannelSlot(n)] == 1) ++row;
    }
    MSFlexGrid1->setCurrentCell(row, k - 1);
}

// Fetches the stored values afresh for the comparison and reports a refusal itself, so an empty
// return needs no further message. Storing the values and showing the resulting cells is left to
// the caller.
std::optional<setup::GridApplyResult> frmSetupGrid::readGrid()
{
    setup::GridApplyResult r =
        setup::ApplyGrid(model_, setup::StoredValues(ctx_.g, model_.table()), harmonic(), ctx_.g.FreqNominal);
    if (!r.error.isEmpty()) {
        platform::MsgBox(r.error, platform::MbCritical | platform::MbOkOnly, windowTitle());
        return std::nullopt;
    }
    return r;
}
