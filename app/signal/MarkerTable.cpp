/*
 * Keeps two copies of the time markers in step: the arrays of the shared TimeMarkers, and the
 * texts and colours the grid shows. A single edit turns its row into an entry with entryOfRow,
 * writes the entry and then patches that one cell. Deleting and clearing change the arrays first
 * and then rebuild the whole grid with refill. Only SaveMarker writes the settings, so an edit by
 * itself does not reach them.
 */
#include "signal/MarkerTable.h"

#include <algorithm>
#include <cmath>

#include "settings/SettingsStore.h"
#include "text/Text.h"

namespace signalview {

namespace {

const QString kSection = QStringLiteral("Marker");
const QString kShownYes = QStringLiteral("да");
const QString kShownNo = QStringLiteral("нет");

// Keys count markers from 1, as the grid does: "MarkerDate" with 3 gives "MarkerDate3".
QString key(const char* name, int32_t i)
{
    return QString::fromLatin1(name) + QString::number(i);
}

}  // namespace

const std::array<QString, MarkerColumns>& MarkerHeaders()
{
    static const std::array<QString, MarkerColumns> h = {QStringLiteral("№"), QStringLiteral("Время"),
                                                          QStringLiteral("Описание"), QStringLiteral("Вид"),
                                                          QStringLiteral("Сдвиг")};
    return h;
}

const std::array<int, MarkerColumns>& MarkerColumnWidths()
{
    static const std::array<int, MarkerColumns> w = {300, 1650, 4650, 600, 600};
    return w;
}

QString MarkerRemarkField(const QString& text)
{
    // The last argument makes leftJustified cut as well as pad, so the result has exactly 50
    // characters whatever fitField returns; an empty text becomes 50 blanks.
    return vb::fitField(text, MarkerRemarkWidth).leftJustified(MarkerRemarkWidth, u' ', true);
}

void SaveMarker(const modMain::TimeMarkers& m, platform::SettingsStore& store)
{
    // The count is clamped because it indexes the arrays below: a negative one writes 0 and no
    // entries, one that is too large stops at MarkerMaxN.
    const int32_t n = std::clamp(m.MarkerN, 0, modMain::MarkerMaxN);
    store.writeInt(kSection, QStringLiteral("MarkerN"), n);
    for (int32_t i = 1; i <= n; ++i) {
        const std::size_t s = static_cast<std::size_t>(i - 1);
        store.writeText(kSection, key("MarkerDate", i), vb::dateTimeText(m.MarkerDate[s]));
        store.writeText(kSection, key("MarkerRemark", i), MarkerRemarkField(m.MarkerRemark[s]));
        store.writeInt(kSection, key("MarkerColor", i), m.MarkerColor[s]);
        store.writeInt(kSection, key("MarkerOn", i), m.MarkerOn[s]);
        store.writeInt(kSection, key("MarkerShift", i), m.MarkerShift[s]);
    }
}

// ---- The grid ------------------------------------------------------------------------------

void MarkerTable::refill()
{
    // A count read from elsewhere (a data file, the settings) is kept within the table.
    m_.MarkerN = std::clamp(m_.MarkerN, 0, modMain::MarkerMaxN);
    // Two rows more than markers: 3 markers give 5 rows, of which fillRow fills 1 to 3. Row 4
    // stays blank and uncoloured even if its preset entry holds a colour.
    cells_.assign(static_cast<std::size_t>(m_.MarkerN) + 2, {});
    colors_.assign(cells_.size(), 0);
    cells_[0] = MarkerHeaders();
    for (int r = 1; r <= m_.MarkerN; ++r) fillRow(r);
}

void MarkerTable::fillRow(int row)
{
    const std::size_t s = at(row);
    auto& c = cells_[static_cast<std::size_t>(row)];
    c[0] = QString::number(row);
    c[1] = vb::dateTimeText(m_.MarkerDate[s]);
    // Remarks are stored padded with blanks; the padding comes off for display, so an all-blank
    // field shows as an empty cell.
    QString remark = m_.MarkerRemark[s];
    while (remark.endsWith(u' ')) remark.chop(1);
    c[2] = remark;
    c[3] = m_.MarkerOn[s] != 0 ? kShownYes : kShownNo;
    c[4] = vb::intText(m_.MarkerShift[s]);
    colors_[static_cast<std::size_t>(row)] = m_.MarkerColor[s];
}

const QString& MarkerTable::cell(int row, int col) const
{
    // Static because a reference to it is returned and must outlive the call.
    static const QString none;
    if (row < 0 || row >= rows() || col < 0 || col >= MarkerColumns) return none;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

int32_t MarkerTable::numberColor(int row) const
{
    return row >= 0 && row < rows() ? colors_[static_cast<std::size_t>(row)] : 0;
}

std::optional<int32_t> MarkerTable::entryOfRow(int row) const
{
    // Two upper limits: MarkerN + 1 lets the empty row through, MarkerMaxN stops it once the table
    // is full. With 3 markers rows 1 to 4 pass, with 100 markers rows 1 to 100.
    if (row < 1 || row > m_.MarkerN + 1 || row > modMain::MarkerMaxN) return std::nullopt;
    return row;
}

// ---- Add, delete, clear --------------------------------------------------------------------

bool MarkerTable::add(double now)
{
    // The new marker takes the number of the empty row, so its cells and its colour slot already
    // exist and are filled in place.
    const int32_t n = m_.MarkerN + 1;
    if (n > modMain::MarkerMaxN) return false;
    const std::size_t s = at(n);
    auto& c = cells_[static_cast<std::size_t>(n)];
    m_.MarkerN = n;
    c[0] = QString::number(n);
    // 0 means no colour was chosen, and the marker becomes pure red (255 in 0x00BBGGRR). A colour
    // set beforehand in the empty row, or left there by remove, is kept.
    if (m_.MarkerColor[s] == 0) m_.MarkerColor[s] = 255;
    colors_[static_cast<std::size_t>(n)] = m_.MarkerColor[s];
    // Whole seconds: the moment the grid and the settings show is the moment kept.
    m_.MarkerDate[s] = vb::parseDateText(vb::dateTimeText(now)).value_or(now);
    c[1] = vb::dateTimeText(m_.MarkerDate[s]);
    // A description typed into the empty row beforehand is taken over.
    if (c[2].isEmpty()) c[2] = QStringLiteral("Маркер №") + QString::number(n);
    m_.MarkerRemark[s] = MarkerRemarkField(c[2]);
    // Of the preset only the colour and the description survive; its date, shown mark and shift
    // are replaced whatever was entered in the empty row.
    m_.MarkerOn[s] = 1;
    c[3] = kShownYes;
    m_.MarkerShift[s] = 0;
    c[4] = QStringLiteral("0");
    // Appending may move the rows in memory and leave the reference c dangling, so it comes after
    // the last use of c.
    cells_.push_back({});
    colors_.push_back(0);
    if (m_.MarkerN >= modMain::MarkerMaxN) addEnabled_ = false;
    return true;
}

void MarkerTable::moveEntry(int32_t from, int32_t to)
{
    const std::size_t f = at(from), t = at(to);
    m_.MarkerDate[t] = m_.MarkerDate[f];
    m_.MarkerRemark[t] = m_.MarkerRemark[f];
    m_.MarkerColor[t] = m_.MarkerColor[f];
    m_.MarkerOn[t] = m_.MarkerOn[f];
    m_.MarkerShift[t] = m_.MarkerShift[f];
}

void MarkerTable::clearEntry(int32_t entry, bool keepColor)
{
    const std::size_t s = at(entry);
    m_.MarkerDate[s] = 0;
    // A cleared remark is 50 blanks, not an empty string, so the field keeps its fixed width.
    m_.MarkerRemark[s] = MarkerRemarkField(QString());
    if (!keepColor) m_.MarkerColor[s] = 0;
    m_.MarkerOn[s] = 0;
    m_.MarkerShift[s] = 0;
}

bool MarkerTable::remove(int row)
{
    if (!canDelete(row)) return false;
    const int32_t n = m_.MarkerN;
    if (row < n) {
        // Ascending order matters: an entry is copied down before the next step overwrites it.
        // With 4 markers and row 2, entry 3 goes to 2, 4 to 3 and the preset 5 to 4; clearEntry
        // then empties 4 except for the colour that came from the preset.
        for (int32_t i = row; i < n; ++i) moveEntry(i + 1, i);
        // The preset of the next marker moves up with them.
        if (n < modMain::MarkerMaxN) moveEntry(n + 1, n);
    }
    // The last entry keeps its colour: it becomes the preset colour of the next marker.
    clearEntry(n, true);
    // refill builds its rows from MarkerN, so the count has to drop first.
    m_.MarkerN = n - 1;
    refill();
    return true;
}

void MarkerTable::clear()
{
    // The loop needs the old count, so MarkerN is zeroed only afterwards. Colours are reset too,
    // unlike in remove.
    for (int32_t i = 1; i <= m_.MarkerN; ++i) clearEntry(i, false);
    m_.MarkerN = 0;
    refill();
}

// ---- Double-click edits --------------------------------------------------------------------

MarkerEdit MarkerTable::setColor(int row, int32_t color)
{
    const auto e = entryOfRow(row);
    if (!e) return MarkerEdit::Unchanged;
    m_.MarkerColor[at(*e)] = color;
    colors_[static_cast<std::size_t>(row)] = color;
    return MarkerEdit::Changed;
}

MarkerEdit MarkerTable::setDate(int row, double date)
{
    const auto e = entryOfRow(row);
    if (!e) return MarkerEdit::Unchanged;
    m_.MarkerDate[at(*e)] = date;
    cells_[static_cast<std::size_t>(row)][1] = vb::dateTimeText(date);
    return MarkerEdit::Changed;
}

MarkerEdit MarkerTable::setRemark(int row, const QString& answer)
{
    const auto e = entryOfRow(row);
    const QString text = answer.trimmed();
    if (!e || text.isEmpty()) return MarkerEdit::Unchanged;
    m_.MarkerRemark[at(*e)] = MarkerRemarkField(text);
    cells_[static_cast<std::size_t>(row)][2] = text;
    return MarkerEdit::Changed;
}

MarkerEdit MarkerTable::toggleShown(int row)
{
    const auto e = entryOfRow(row);
    if (!e) return MarkerEdit::Unchanged;
    QString& c = cells_[static_cast<std::size_t>(row)][3];
    // The cell's text decides, not MarkerOn: the blank cell of the empty row counts as not shown,
    // so the first toggle there turns it on.
    const bool on = c != kShownYes;
    c = on ? kShownYes : kShownNo;
    m_.MarkerOn[at(*e)] = on ? 1 : 0;
    return MarkerEdit::Changed;
}

MarkerEdit MarkerTable::setShift(int row, const QString& answer)
{
    const auto e = entryOfRow(row);
    const QString text = answer.trimmed();
    if (!e || text.isEmpty()) return MarkerEdit::Unchanged;
    const std::optional<double> v = vb::parseDouble(text);
    // Two things lead to Refused: parseDouble finds no number in the text, or clng has no result
    // for that number. Both are settled before anything is written.
    const std::optional<int32_t> shift = v ? vb::clng(*v) : std::nullopt;
    if (!shift) return MarkerEdit::Refused;
    m_.MarkerShift[at(*e)] = *shift;
    cells_[static_cast<std::size_t>(row)][4] = text;
    return MarkerEdit::Changed;
}

}  // namespace signalview
