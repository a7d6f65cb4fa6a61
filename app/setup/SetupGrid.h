// The grid shared by the check-frequency and filter dialogs: one row of all channels ("Все")
// and one row per channel, a column per check frequency or filter value, entered as harmonic
// numbers or in Hz. The rules (layout, captions, cell texts, editing by keys, Apply's reading
// of the cells) are free of widgets; frmSetupGrid is the dialog both tables share.
#pragma once

#include <QDialog>
#include <QString>
#include <QTableWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/AppContext.h"
#include "model/OpenViews.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace setup {

enum class GridTable { Probe, Filter };

// A table of one grid, channel after channel: value k (0-based) of channel n at
// (n - 1) x columns + k; -1 = not set.
using GridValues = std::vector<float>;

int GridColumns(GridTable table);
// The stored table of the state, and its assignment back.
GridValues StoredValues(const modMain::GlobalState& g, GridTable table);
void StoreValues(modMain::GlobalState& g, GridTable table, const GridValues& values);

// Column k's caption (1-based) in the harmonic or Hz unit.
QString GridColumnCaption(GridTable table, int k, bool harmonic);
// "Канал №3 (Биение: ТП ВБ)".
QString GridRowCaption(const modMain::GlobalState& g, int32_t channel);

// A stored value as its cell shows it: empty for -1; in Hz as "Standard"; as a harmonic number
// f x 60 / FreqNominal rounded half to even (empty without a nominal speed).
QString GridCellText(float value, bool harmonic, double freqNominal);
// The number a cell holds (blanks of digit groups ignored); nothing for a text that is no number.
std::optional<double> GridCellNumber(const QString& text);

// The texts of a grid: row 0 is "Все", row r >= 1 the channel channels[r - 1].
class GridModel {
public:
    explicit GridModel(GridTable table) : table_(table) {}

    GridTable table() const { return table_; }
    int columns() const { return GridColumns(table_); }
    int rows() const { return static_cast<int>(channels_.size()) + 1; }
    const std::vector<int32_t>& channels() const { return channels_; }

    // The rows of the channel model: the switched-on channels when VisibleChannels is on,
    // else all 32.
    void layout(const modMain::GlobalState& g);
    // Fills every channel row from a table in the unit given (the "Все" row is emptied) and
    // remembers the texts as loaded.
    void load(const GridValues& values, bool harmonic, double freqNominal);

    const QString& cell(int row, int col) const { return cells_[index(row, col)]; }
    void setCell(int row, int col, const QString& text) { cells_[index(row, col)] = text; }
    // The text the last load put there.
    const QString& loaded(int row, int col) const { return loaded_[index(row, col)]; }

    // Key editing of a cell: a character passes the numeric key filter and is appended;
    // Backspace drops the last character (nothing on an empty or blank text); Delete empties.
    void typeCharacter(int row, int col, QChar c);
    void backspace(int row, int col);
    void clearCell(int row, int col) { setCell(row, col, QString()); }
    // "Очистка": every cell of every row empty.
    void clearAll();

    // The row of channel n, or -1 when it has none.
    int rowOf(int32_t channel) const;

private:
    std::size_t index(int row, int col) const { return static_cast<std::size_t>(row) * columns() + col; }

    GridTable table_;
    std::vector<int32_t> channels_;
    std::vector<QString> cells_, loaded_;
};

// What Apply makes of the grid: the new table and the cells as they stand afterwards (the "Все"
// row emptied, its values written into the channel rows), or the reason it cannot be read.
struct GridApplyResult {
    GridValues values;
    std::vector<QString> cells;  // row after row, as GridModel holds them
    QString error;
};
// Reads the grid over the stored table. A channel cell whose text is still the one the load put
// there keeps its stored value (the shown text is rounded); an empty cell is -1; another cell
// is its number, times FreqNominal / 60 in the harmonic unit, and a check frequency of 0 or
// below is -1. A "Все" cell sets its column in every channel row (a check frequency of 0 or
// below clears it). Channels without a row keep their values. A cell that is no number, or a
// harmonic entry without a nominal speed, refuses the whole Apply.
GridApplyResult ApplyGrid(const GridModel& m, const GridValues& stored, bool harmonic, double freqNominal);

// Text of the filter dialog's help ("?").
QString FilterHelpText();

}  // namespace setup

// The grid control: no in-place editor; the dialog edits the current cell's text by keys.
class SetupGridTable : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;

signals:
    void characterTyped(QChar c);
    void backspacePressed();
    void deleteReleased();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// The check-frequency and filter dialogs' common window. The recompute reaches it through its
// view kind and reloads it in place (while no measurement runs).
class frmSetupGrid : public QDialog, public modMain::IRefreshTarget {
    Q_OBJECT
public:
    ~frmSetupGrid() override;

    // Writes the column captions and every channel row of the selected unit.
    void OutCaptionCol();
    void OutData();
    // Reloads the grid from the stored table (layout, captions, cells; "Все" empty).
    void reload();
    void refreshAll(const modMain::RefreshPass& pass) override;

    // Applies; false when refused or cancelled.
    virtual bool Apply() = 0;

    bool harmonic() const;
    const setup::GridModel& model() const { return model_; }
    setup::GridModel& model() { return model_; }
    // Shows the model's texts in the grid (after editing the model directly).
    void showCells();

    SetupGridTable* MSFlexGrid1 = nullptr;
    QCheckBox* chkSave = nullptr;
    std::array<QRadioButton*, 2> optType{};
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    frmSetupGrid(modMain::AppContext& ctx, setup::GridTable table, const QString& name, const QString& caption,
                 const QString& unitKey, bool modMain::WindowOpenFlags::*flag, modMain::ViewKind kind,
                 QWidget* parent);
    // Lays out the buttons (and any extra one) and loads; called at the end of the derived
    // constructor.
    void finishLoad(QPushButton* extra = nullptr);
    // The current cell on column k (1-based) of the active channel's row.
    void goToActiveChannel(int k);
    // The Apply common to both tables: reads the grid, refuses with a box on a bad cell.
    std::optional<setup::GridApplyResult> readGrid();
    // The result's cells into the grid (the "Все" row emptied, the columns it set filled).
    void showResult(const setup::GridApplyResult& r);

    modMain::AppContext& ctx_;
    setup::GridModel model_;

private:
    void optionClick(int index);
    void edit(void (setup::GridModel::*op)(int, int));
    void layoutWindow();

    QString unitKey_;
    modMain::OpenWindowScope open_;
};
