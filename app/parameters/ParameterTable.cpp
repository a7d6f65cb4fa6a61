/*
 * Builds a text grid with one row for each switched-on, viewed channel that shares the active
 * channel's type. BuildData chooses the columns, has TableConfig size the grid, obtains the first
 * harmonics of the listed channels and lets writeRow fill each row; CopyText flattens the result.
 * The column positions in ColumnSet and writeRow must agree, and TableConfig counts rows with the
 * same test that later lists the channels.
 */
#include "parameters/ParameterTable.h"

#include <algorithm>
#include <cmath>

#include "parameters/ParameterLine.h"
#include "text/Numbers.h"

namespace parameters {

namespace {

constexpr int32_t kTwipsPerGridLine = 17;  // the grid adds this to every column's width
// The font size that goes with the unstretched widths; TableConfig multiplies it by the stretch
// factor, so 1.2 gives 8.1.
constexpr float kDesignFontSize = 6.75f;

struct Column {
    const char16_t* caption;
    int32_t width;
};

// Used both to count the rows and to list the channels, which keeps the two in step.
bool qualifies(const modMain::GlobalState& g, int32_t n, int32_t type)
{
    const size_t c = modMain::ChannelSlot(n);
    return g.ChannelOn[c] == 1 && g.ChannelView[c] == 1 && g.ChannelType[c] == type;
}

QString typeName(int32_t type)
{
    switch (type) {
        case 0: return QStringLiteral("Биение");
        case 1: return QStringLiteral("Виброперемещение");
        case 14: return QStringLiteral("Виброскорость");
        default: return QStringLiteral("Виброускорение");  // 15 and the sensor type 16
    }
}

}  // namespace

// Must match the cases of ColumnSet: a type accepted here without a case there would give a grid
// with no columns.
bool HasColumnSet(int32_t type)
{
    return type == 0 || type == 1 || type == 12 || type == 14 || type == 15 || type == 16;
}

// Caption i and width i describe column i, and writeRow addresses the columns by these positions,
// so inserting or moving one here means renumbering there. Type 0 has 8 columns, types 1, 12, 14
// and 15 have 10, and type 16 has 5.
void ColumnSet(int32_t type, QStringList& captions, std::vector<double>& widths)
{
    captions.clear();
    widths.clear();
    const auto add = [&](const QString& caption, int32_t width) {
        captions << caption;
        widths.push_back(width);
    };
    const auto channelColumns = [&] {
        add(QStringLiteral("Тип"), 600);
        add(QStringLiteral("Место"), 1000);
        add(QStringLiteral("Направление"), 1000);
        add(QStringLiteral("Описание"), 1000);
    };
    switch (type) {
        case 0:
            channelColumns();
            add(QStringLiteral("ОУ (0-20 Гц), мкм"), 1000);
            add(QStringLiteral("Смещение, мкм"), 1000);
            add(QStringLiteral("А (1 гарм.), мкм"), 1000);
            add(QStringLiteral("Ф (1 гарм.)"), 1000);
            return;
        case 1:
        case 14:
        case 15: {
            const QString unit = type == 1 ? QStringLiteral("мкм") : type == 14 ? QStringLiteral("мм/с") : QStringLiteral("м/с2");
            channelColumns();
            add(QStringLiteral("ОУ (0-200 Гц), ") + unit, 1000);
            add(QStringLiteral("0-1 Гц, ") + unit, 1000);
            add(QStringLiteral("1-30 Гц, ") + unit, 1000);
            add(QStringLiteral("30-200 Гц, ") + unit, 1000);
            add(QStringLiteral("А (1 гарм.), ") + unit, 1000);
            add(QStringLiteral("Ф (1 гарм.)"), 1000);
            return;
        }
        case 16:
            channelColumns();
            add(QStringLiteral("ОУ (СКЗ), м/с2"), 1000);
            return;
        case 12: {
            static const Column cols[] = {{u"№", 400},        {u"Канал", 600},           {u"Место", 1000},
                                          {u"Описание", 1000}, {u"Коэф. А", 800},        {u"Коэф. В", 800},
                                          {u"Импульсы", 900},  {u"Частота, об/мин", 1200}, {u"Частота, Гц", 1000},
                                          {u"Скорость, м/с", 1000}};
            for (const Column& c : cols) add(QString::fromUtf16(c.caption), c.width);
            return;
        }
        default:
            return;
    }
}

// Keeps the texts of the overlapping area. Cells are stored row by row, so a new column count
// moves them: going from 3 to 4 columns takes cell (1, 2) from index 5 to index 6. Negative sizes
// count as 0, and added columns start 1000 wide.
void TableGrid::resize(int32_t newRows, int32_t newCols)
{
    newRows = std::max(newRows, 0);
    newCols = std::max(newCols, 0);
    std::vector<QString> next(static_cast<size_t>(newRows) * static_cast<size_t>(newCols));
    for (int32_t r = 0; r < std::min(rows, newRows); ++r)
        for (int32_t c = 0; c < std::min(cols, newCols); ++c)
            next[static_cast<size_t>(r * newCols + c)] = std::move(cell(r, c));
    cells = std::move(next);
    widths.resize(static_cast<size_t>(newCols), 1000);
    // Updated last, because the loops above still need the old bounds.
    rows = newRows;
    cols = newCols;
}

void ParameterTable::TableReset()
{
    // Clearing comes first because resize would carry the old texts of the top-left cells over.
    for (QString& s : grid.cells) s.clear();
    grid.resize(2, 2);
    grid.fixedRows = grid.fixedCols = 1;
    grid.fontSize = 8.0f;
    grid.widths = {1000, 1000};
}

// Expects TableCaptions, TableWidths and TableLastCol to be set for the type already. It scales
// TableWidths in place, so ColumnSet has to refill them before each call or the stretch would
// accumulate.
void ParameterTable::TableConfig(int32_t typeChannel, const modMain::GlobalState& g, double innerWidth, ColumnMenu& menu)
{
    int32_t k = 0;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (qualifies(g, n, typeChannel)) ++k;
    // With no matching channel the grid and the menu stay as they were.
    if (k == 0) return;

    TableCols = TableLastCol + 1;
    // One row more than there are channels, for the captions in row 0.
    TableRows = k + 1;
    TableFixedCols = 1;
    TableFixedRows = 1;

    // The set's widths stretched to the window when it is wider (hidden columns count too).
    double total = 0;
    for (double w : TableWidths) total += w + kTwipsPerGridLine;
    // The five columns of type 16 take 4600 + 5 x 17 = 4685. An inner width of 9370 gives a factor
    // of 2: the widths add up to 9200, and with the unscaled 85 they still fit. The test on total
    // avoids a division by zero.
    const double f = total > 0 ? innerWidth / total : 0;
    if (f > 1) {
        grid.fontSize = static_cast<float>(kDesignFontSize * f);
        for (double& w : TableWidths) w *= f;
    }

    // Old texts survive the resize, which is why writeRow sets each column of its type, if need be
    // to an empty string.
    grid.resize(TableRows, TableCols);
    grid.fixedCols = TableFixedCols;
    grid.fixedRows = TableFixedRows;
    for (int32_t i = 0; i < TableCols; ++i) {
        const QString caption = i < TableCaptions.size() ? TableCaptions[i] : QString();
        grid.cell(0, i) = caption;
        if (i < kTableMenuItems) menu.setCaption(i, caption);
        // Only the first kTableMenuItems columns can be switched off. A hidden column gets width 0
        // but keeps its caption and texts, so CopyText still includes it.
        const bool shown = i >= kTableMenuItems || menu.isChecked(i);
        grid.widths[static_cast<size_t>(i)] = shown ? vb::clngOr(TableWidths[static_cast<size_t>(i)], 0) : 0;
    }
}

void ParameterTable::writeRow(int32_t row, int32_t type, int32_t n, const modMain::GlobalState& g,
                              const modMain::FirstHarmonicValue& harmonic)
{
    const size_t c = modMain::ChannelSlot(n);
    // Texts for columns beyond the grid are dropped.
    const auto set = [&](int32_t col, const QString& text) {
        if (col < grid.cols) grid.cell(row, col) = text;
    };
    // A measured value; with no record in the store there is none and the cell stays empty.
    const bool noValues = !record;
    const auto value = [&](int32_t col, const QString& text) { set(col, noValues ? QString() : text); };
    if (type == 12) {
        const float rpm = g.VertuschkaFreq[c];
        set(0, vb::intText(row));
        set(1, vb::intText(n));
        set(2, g.ChannelPlace[c]);
        set(3, g.SensorName[c]);
        set(4, NumberText(g.ChannelSens[c]));
        set(5, NumberText(g.ChannelOffset[c]));
        // From here on the cells are measured and go through value; the place, name and
        // coefficients above are settings and remain visible without a record.
        value(6, vb::intText(g.VertuschkaImpulse[c]));
        value(7, FormatNumber(rpm, QStringLiteral("0.00")));
        value(8, FormatNumber(rpm / 60.0f, QStringLiteral("0.00")));
        value(9, FormatNumber(g.VertuschkaFlow[c], QStringLiteral("0.000")));
        return;
    }
    set(0, typeName(type));
    set(1, g.ChannelPlace[c]);
    set(2, g.ChannelDirection[c]);
    set(3, g.SensorName[c]);
    const float a = harmonic.amplitude;
    switch (type) {
        case 0:
            // Band 1 of the maxima, the same figure the parameter line shows for this type.
            value(4, vb::intText(g.ParameterMax[c][1]));
            // The parameter line's offset (range and begin point as the line takes them).
            value(5, NumberText(ShaftOffset(g.ChannelZero[c], g.ChannelGain[c], g.ChannelSens[c], g.ChannelBeginPoint[c],
                                          g.AccountOffset)));
            // The table has no lower limit for the amplitude, unlike the parameter line, which
            // shows "?" at 1 or less.
            value(6, RoundedAmplitudeText(a));
            value(7, vb::intText(harmonic.phase));
            return;
        case 1:
        case 14:
        case 15:
            // The table lists mean levels, whatever the parameter line's maximum option says.
            value(4, vb::intText(g.ParameterMean[c][0]));
            // The library computes the three bands for displacement only: the others stay empty.
            for (int32_t b = 1; b <= 3; ++b)
                value(4 + b, type == 1 ? vb::intText(g.ParameterMean[c][static_cast<size_t>(b)]) : QString());
            // Same number formats as in the parameter line: whole for displacement, one decimal
            // for velocity, "Standard" for acceleration.
            if (type == 1)
                value(8, RoundedAmplitudeText(a));
            else
                value(8, FormatNumber(a, type == 14 ? QStringLiteral("#.0") : QStringLiteral("Standard")));
            value(9, vb::intText(harmonic.phase));
            return;
        default:
            set(4, QString());  // no level is computed for the sensor type 16
            return;
    }
}

// Adapts a callback for single channels to the list form below. The harmonic has to be read right
// after each call, because the channels share slot 0 and the next call may overwrite it.
void ParameterTable::BuildData(modMain::GlobalState& g, double innerWidth, ColumnMenu& menu,
                               const std::function<void(int32_t)>& computeChannel)
{
    BuildData(g, innerWidth, menu, ChannelsComputation([&g, &computeChannel](const std::vector<int32_t>& channels) {
                  std::vector<modMain::FirstHarmonicValue> harmonics;
                  for (int32_t n : channels) {
                      if (computeChannel) computeChannel(n);
                      harmonics.push_back({g.ProbeAmplitude[0], g.ProbePhase[0]});
                  }
                  return harmonics;
              }));
}

void ParameterTable::BuildData(modMain::GlobalState& g, double innerWidth, ColumnMenu& menu,
                               const ChannelsComputation& computeChannels)
{
    const int32_t active = modMain::ActiveChannelOrNone(g);
    // With no active channel the type is -1, which has no column set, so the table is reset.
    const int32_t t = active ? g.ChannelType[modMain::ChannelSlot(active)] : -1;
    if (!HasColumnSet(t)) {
        TableReset();
        return;
    }
    ColumnSet(t, TableCaptions, TableWidths);
    // Needed before TableConfig, which derives the column count from it.
    TableLastCol = static_cast<int32_t>(TableCaptions.size()) - 1;
    TableConfig(t, g, innerWidth, menu);
    std::vector<int32_t> listed;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (qualifies(g, n, t)) listed.push_back(n);
    // The rows' channels are computed first (independent of one another), then written.
    std::vector<modMain::FirstHarmonicValue> harmonics;
    // Type 12 has no harmonic columns, and without a record the harmonic cells stay empty, so the
    // computation is skipped in both cases.
    if (t != 12 && record && computeChannels && !listed.empty()) harmonics = computeChannels(listed);
    // Row 0 holds the captions, so channels start at row 1.
    int32_t r = 1;
    for (size_t i = 0; i < listed.size(); ++i, ++r) {
        // The results are matched to the channels by position. If the computation was skipped or
        // returned fewer entries, the remaining rows take the values now in slot 0.
        const modMain::FirstHarmonicValue harmonic =
            i < harmonics.size() ? harmonics[i] : modMain::FirstHarmonicValue{g.ProbeAmplitude[0], g.ProbePhase[0]};
        if (r < grid.rows) writeRow(r, t, listed[i], g, harmonic);
    }
}

// Writes the caption row and the channel rows, with a tab after each cell, the last one included,
// and CR LF after each row. A two-column row thus reads as text, tab, text, tab, line end.
QString ParameterTable::CopyText() const
{
    QString out;
    for (int32_t r = 0; r < grid.rows; ++r) {
        for (int32_t c = 0; c < grid.cols; ++c) {
            out += grid.cell(r, c);
            out += u'\t';
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

}  // namespace parameters
