// The time-marker table without widgets: the grid's texts and number-cell colours, and every
// change the marker window makes to the markers (add, delete, clear, the edits of a double
// click), together with their storage in the settings section "Marker".
//
// Grid rows: 0 is the header, row i (1..MarkerN) shows marker i, and one empty row follows for
// the next marker. Edits in that empty row go to the preset entry MarkerN + 1, which the next
// Add takes over. The table holds 100 markers; the empty row after the hundredth addresses no
// entry, so an edit there changes nothing.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace signalview {

constexpr int MarkerRemarkWidth = 50;
constexpr int MarkerColumns = 5;

// Column headers: "№", "Время", "Описание", "Вид", "Сдвиг".
const std::array<QString, MarkerColumns>& MarkerHeaders();
// Column widths in twips.
const std::array<int, MarkerColumns>& MarkerColumnWidths();

// The 50-character field a description keeps: cut and padded with blanks, characters the code
// page of the data file lacks as '?', so that the settings and the data file hold the same.
QString MarkerRemarkField(const QString& text);

// Writes MarkerN and the five keys of markers 1..MarkerN. Keys of higher numbers are left as
// they are.
void SaveMarker(const modMain::TimeMarkers& m, platform::SettingsStore& store);

// What an edit did.
enum class MarkerEdit {
    Changed,    // the markers changed: store them and redraw
    Unchanged,  // nothing to do (an empty answer, a row that addresses no entry)
    Refused,    // the answer was not usable; nothing changed (the window says why)
};

class MarkerTable {
public:
    explicit MarkerTable(modMain::TimeMarkers& m) : m_(m) { refill(); }

    // Algorithm of the grid's refill: rows for markers 1..MarkerN and one empty row.
    void refill();

    int rows() const { return static_cast<int>(cells_.size()); }  // header included
    const QString& cell(int row, int col) const;
    // Background of the number cell (0x00BBGGRR); 0 is the grid's own background.
    int32_t numberColor(int row) const;

    bool addEnabled() const { return addEnabled_; }
    bool deleteEnabled() const { return m_.MarkerN != 0; }
    bool clearEnabled() const { return m_.MarkerN != 0; }

    // The entry a row edits (its marker, or the preset entry for the empty row), nothing for the
    // header and for the row after the hundredth marker.
    std::optional<int32_t> entryOfRow(int row) const;

    // Add: a new marker at `now` in the empty row. False (nothing changed) when the table is full.
    bool add(double now);
    // Delete the marker of row r (the question is the window's). False for the header and the
    // empty row.
    bool canDelete(int row) const { return row >= 1 && row <= m_.MarkerN; }
    bool remove(int row);
    // Clear every marker.
    void clear();

    // The double-click edits of row r. Texts are the answers of the input boxes as typed.
    MarkerEdit setColor(int row, int32_t color);
    MarkerEdit setDate(int row, double date);
    MarkerEdit setRemark(int row, const QString& answer);
    MarkerEdit toggleShown(int row);
    MarkerEdit setShift(int row, const QString& answer);

private:
    static std::size_t at(int32_t entry) { return static_cast<std::size_t>(entry - 1); }
    void fillRow(int row);
    void clearEntry(int32_t entry, bool keepColor);
    void moveEntry(int32_t from, int32_t to);

    modMain::TimeMarkers& m_;
    std::vector<std::array<QString, MarkerColumns>> cells_;
    std::vector<int32_t> colors_;
    bool addEnabled_ = true;
};

}  // namespace signalview
