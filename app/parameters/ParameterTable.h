// The parameter table without widgets: the column sets by channel type, the grid the window
// shows (rows, columns, fixed rows and columns, font size, column widths in twips, cell texts),
// the form variables of frmViewTable and its procedures BuildData, TableConfig and TableReset,
// and the tab-separated copy.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/AnalysisLibrary.h"
#include "model/GlobalState.h"

namespace parameters {

inline constexpr int kTableMenuItems = 10;

// The column items mnuTableViewCol(0..9) of the table's context menu.
class ColumnMenu {
public:
    virtual ~ColumnMenu() = default;
    virtual bool isChecked(int index) const = 0;
    virtual void setCaption(int index, const QString& caption) = 0;
};

// True for the types with a column set (0, 1, 12, 14, 15, 16).
bool HasColumnSet(int32_t type);
// The captions and widths (twips) of a type's set; both empty for a type without one.
void ColumnSet(int32_t type, QStringList& captions, std::vector<double>& widths);

// The flex grid as the window shows it.
struct TableGrid {
    int32_t rows = 2, cols = 2, fixedRows = 1, fixedCols = 1;
    float fontSize = 6.75f;             // points
    std::vector<int32_t> widths{1000, 1000};  // twips per column; 0 hides the column
    std::vector<QString> cells = std::vector<QString>(4);  // row by row

    const QString& cell(int32_t r, int32_t c) const { return cells[static_cast<size_t>(r * cols + c)]; }
    QString& cell(int32_t r, int32_t c) { return cells[static_cast<size_t>(r * cols + c)]; }
    // New size; the cells within both sizes keep their texts.
    void resize(int32_t newRows, int32_t newCols);
};

class ParameterTable {
public:
    // The form variables.
    int32_t TableCols = 0, TableRows = 0, TableFixedCols = 0, TableFixedRows = 0;
    QStringList TableCaptions;
    std::vector<double> TableWidths;
    int32_t TableLastCol = -1;

    TableGrid grid;
    // The store holds a record (holdsRecord): without, nothing is computed and every value cell
    // stays empty; the channels' own columns are filled.
    bool record = true;

    // Computes the band levels and check lines of the listed channels, in their order as far as
    // the state shows, and returns the first harmonic each channel's computation left.
    using ChannelsComputation =
        std::function<std::vector<modMain::FirstHarmonicValue>(const std::vector<int32_t>& channels)>;

    // Chooses the set by the active channel's type and fills one row per switched-on, shown
    // channel of that type (computeChannels runs first on those channels for every set but the
    // current meter's), or empties the grid for a type without a set. innerWidth: the window's
    // inner width in twips.
    void BuildData(modMain::GlobalState& g, double innerWidth, ColumnMenu& menu,
                   const ChannelsComputation& computeChannels);
    // The same with one channel computed at a time: computeChannel(n) leaves the channel's first
    // harmonic in ProbeAmplitude(0) and ProbePhase(0).
    void BuildData(modMain::GlobalState& g, double innerWidth, ColumnMenu& menu,
                   const std::function<void(int32_t channel)>& computeChannel);
    // Sizes the grid for the channels of the type, stretches the widths to the window when it is
    // wider than the set, writes the captions into the grid and the column menu and sets the
    // widths (0 for an unchecked item). Nothing at all when no channel qualifies.
    void TableConfig(int32_t typeChannel, const modMain::GlobalState& g, double innerWidth, ColumnMenu& menu);
    // Two empty columns and rows, font 8 points, widths 1000.
    void TableReset();

    // Every cell followed by a TAB, every row (the last too) by CR LF.
    QString CopyText() const;

private:
    void writeRow(int32_t row, int32_t type, int32_t n, const modMain::GlobalState& g,
                  const modMain::FirstHarmonicValue& harmonic);
};

}  // namespace parameters
