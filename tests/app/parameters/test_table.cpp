// The parameter table: column sets by type, one row per switched-on, shown channel of the type,
// the stretch of TableConfig, k = 0 leaving the table alone, hidden columns (still copied),
// TableReset and the tab-separated copy; the window with the main window's column items.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>
#include <array>
#include <memory>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "parameters/ParameterTable.h"
#include "parameters/frmViewTable.h"

namespace {

using parameters::ParameterTable;

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class Menu : public parameters::ColumnMenu {
public:
    Menu()
    {
        for (int i = 0; i < 10; ++i) captions[static_cast<size_t>(i)] = S("Cтолбец") + QString::number(i + 1);
        checked.fill(true);
    }
    bool isChecked(int i) const override { return checked[static_cast<size_t>(i)]; }
    void setCaption(int i, const QString& c) override { captions[static_cast<size_t>(i)] = c; }
    std::array<QString, 10> captions;
    std::array<bool, 10> checked{};
};

class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        g = std::make_unique<modMain::GlobalState>();
        g->DataN = 1024;  // the values stand for frames in the store
        g->ActiveChannel = 1;
        channel(1, 0, S("Верхний"), S("+X"), S("Д1"));
        channel(2, 0, S("Нижний"), S("+Y"), S("Д2"));
        channel(3, 0, S("Турбина"), S("-X"), S("Д3"));
        g->ChannelOn[1] = 0;  // channel 2 switched off
        channel(4, 1, S("Крышка"), S("Z"), S("В1"));
    }
    void channel(int n, int type, const QString& place, const QString& dir, const QString& sensor)
    {
        const size_t c = modMain::ChannelSlot(n);
        g->ChannelOn[c] = g->ChannelView[c] = 1;
        g->ChannelType[c] = type;
        g->ChannelPlace[c] = place;
        g->ChannelDirection[c] = dir;
        g->SensorName[c] = sensor;
        g->ChannelSens[c] = 1;
        g->ParameterMax[c] = {0, 10 * n, 0, 0};
        g->ParameterMean[c] = {n, 2 * n, 3 * n, 4 * n};
    }
    // Each listed channel's computation leaves its own first harmonic in the shared slot.
    void build(double width = 100)
    {
        computed.clear();
        t.BuildData(*g, width, menu, [this](int32_t n) {
            computed.push_back(n);
            g->ProbeAmplitude[0] = 10.5f * n;
            g->ProbePhase[0] = n;
        });
    }
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < t.grid.cols; ++c) out << t.grid.cell(r, c);
        return out;
    }
    std::unique_ptr<modMain::GlobalState> g;
    ParameterTable t;
    Menu menu;
    std::vector<int32_t> computed;
};

TEST_F(Table, ColumnSetsByType)
{
    struct Row {
        int32_t type;
        std::vector<const char*> captions;
        std::vector<double> widths;
    };
    const std::vector<Row> rows = {
        {0,
         {"Тип", "Место", "Направление", "Описание", "ОУ (0-20 Гц), мкм", "Смещение, мкм", "А (1 гарм.), мкм", "Ф (1 гарм.)"},
         {600, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {14,
         {"Тип", "Место", "Направление", "Описание", "ОУ (0-200 Гц), мм/с", "0-1 Гц, мм/с", "1-30 Гц, мм/с",
          "30-200 Гц, мм/с", "А (1 гарм.), мм/с", "Ф (1 гарм.)"},
         {600, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {16, {"Тип", "Место", "Направление", "Описание", "ОУ (СКЗ), м/с2"}, {600, 1000, 1000, 1000, 1000}},
        {12,
         {"№", "Канал", "Место", "Описание", "Коэф. А", "Коэф. В", "Импульсы", "Частота, об/мин", "Частота, Гц",
          "Скорость, м/с"},
         {400, 600, 1000, 1000, 800, 800, 900, 1200, 1000, 1000}},
    };
    QStringList captions;
    std::vector<double> widths;
    for (const Row& r : rows) {
        parameters::ColumnSet(r.type, captions, widths);
        QStringList want;
        for (const char* c : r.captions) want << S(c);
        EXPECT_EQ(captions, want) << r.type;
        EXPECT_EQ(widths, r.widths) << r.type;
    }
    parameters::ColumnSet(1, captions, widths);
    EXPECT_EQ(captions[4], S("ОУ (0-200 Гц), мкм"));
    parameters::ColumnSet(15, captions, widths);
    EXPECT_EQ(captions[8], S("А (1 гарм.), м/с2"));
    for (int type : {2, 3, 4, 5, 11, 13, 17}) {
        parameters::ColumnSet(type, captions, widths);
        EXPECT_TRUE(captions.isEmpty()) << type;
    }
}

TEST_F(Table, RunoutRowsForTheSwitchedOnShownChannelsOfTheType)
{
    g->ChannelZero[2] = 803;
    g->ChannelGain[2] = 2;
    g->ChannelBeginPoint[2] = 3;
    build();
    EXPECT_EQ(computed, (std::vector<int32_t>{1, 3}));
    ASSERT_EQ(t.grid.rows, 3);
    ASSERT_EQ(t.grid.cols, 8);
    EXPECT_EQ(t.TableRows, 3);
    EXPECT_EQ(t.TableCols, 8);
    EXPECT_EQ(t.TableLastCol, 7);
    EXPECT_EQ(row(1), QStringList({S("Биение"), S("Верхний"), S("+X"), S("Д1"), S("10"), S("0"), S("10"), S("1")}));
    // The offset as the parameter line gives it: Int(803 x 1.25) / 16 = 62,6875.
    EXPECT_EQ(row(2), QStringList({S("Биение"), S("Турбина"), S("-X"), S("Д3"), S("30"), S("62,6875"), S("32"), S("3")}));
    g->AccountOffset = true;  // Int((803 / 16 - 3) x 1.25) = 58
    build();
    EXPECT_EQ(t.grid.cell(2, 5), S("58"));
    // The column menu takes the set's captions; items 8 and 9 keep theirs.
    EXPECT_EQ(menu.captions[0], S("Тип"));
    EXPECT_EQ(menu.captions[7], S("Ф (1 гарм.)"));
    EXPECT_EQ(menu.captions[8], S("Cтолбец9"));
    EXPECT_EQ(menu.captions[9], S("Cтолбец10"));
}

TEST_F(Table, DisplacementVelocityAndAccelerationCells)
{
    g->ActiveChannel = 4;
    build();
    EXPECT_EQ(row(1), QStringList({S("Виброперемещение"), S("Крышка"), S("Z"), S("В1"), S("4"), S("8"), S("12"), S("16"),
                                   S("42"), S("4")}));
    // Velocity: the bands the library does not compute stay empty; the amplitude in "#.0".
    g->ChannelType[3] = 14;
    build();
    EXPECT_EQ(row(1), QStringList({S("Виброскорость"), S("Крышка"), S("Z"), S("В1"), S("4"), S(""), S(""), S(""),
                                   S("42,0"), S("4")}));
    g->ChannelType[3] = 15;
    build();
    EXPECT_EQ(row(1)[8], S("42,00"));
    // The sensor type 16: no level is computed, the cell stays empty.
    g->ChannelType[3] = 16;
    build();
    EXPECT_EQ(row(1), QStringList({S("Виброускорение"), S("Крышка"), S("Z"), S("В1"), S("")}));
}

TEST_F(Table, CurrentMeterComputesNothingAndNumbersItsRows)
{
    for (int n : {5, 9}) {
        channel(n, 12, S("Точка ") + QString::number(n), QString(), S("ГР-") + QString::number(n));
        const size_t c = modMain::ChannelSlot(n);
        g->ChannelSens[c] = 0.25f;
        g->ChannelOffset[c] = 0.0125f;
        g->VertuschkaImpulse[c] = 10 * n;
        g->VertuschkaFreq[c] = 90.0f * n;
        g->VertuschkaFlow[c] = 0.5f * n;
    }
    g->ActiveChannel = 9;
    build();
    EXPECT_TRUE(computed.empty());
    ASSERT_EQ(t.grid.rows, 3);
    EXPECT_EQ(row(1), QStringList({S("1"), S("5"), S("Точка 5"), S("ГР-5"), S("0,25"), S("0,0125"), S("50"), S("450,00"),
                                   S("7,50"), S("2,500")}));
    EXPECT_EQ(row(2)[0], S("2"));
    EXPECT_EQ(row(2)[1], S("9"));
}

TEST_F(Table, ConfigStretchesToAWiderWindowOnly)
{
    // Runout set: 600 + 7 x 1000 plus 17 per column = 7736 twips.
    build(7736.0 * 2);
    EXPECT_FLOAT_EQ(t.grid.fontSize, 13.5f);
    EXPECT_EQ(t.grid.widths[0], 1200);
    EXPECT_EQ(t.grid.widths[7], 2000);
    // Rebuilt from the set each time: the stretch does not accumulate.
    build(7736.0 * 2);
    EXPECT_EQ(t.grid.widths[0], 1200);
    // Narrower than the set: widths as designed, font size unchanged.
    build(5000);
    EXPECT_FLOAT_EQ(t.grid.fontSize, 13.5f);
    EXPECT_EQ(t.grid.widths[0], 600);
    EXPECT_EQ(t.grid.widths[1], 1000);
    build(7736.0 * 1.25);
    EXPECT_FLOAT_EQ(t.grid.fontSize, 6.75f * 1.25f);
    EXPECT_EQ(t.grid.widths[0], 750);
    EXPECT_EQ(t.grid.widths[1], 1250);
}

TEST_F(Table, NoQualifyingChannelLeavesTheTableAsItWas)
{
    build();
    const std::vector<QString> before = t.grid.cells;
    menu.captions[0] = S("x");
    g->ChannelView[0] = 0;  // the active channel not shown
    g->ChannelOn[2] = 0;    // and the other runout channel switched off
    build();
    EXPECT_EQ(t.grid.cells, before);
    EXPECT_EQ(t.grid.rows, 3);
    EXPECT_EQ(menu.captions[0], S("x"));  // the column menu not touched
}

TEST_F(Table, HiddenColumnsFollowThePositionAndAreStillCopied)
{
    menu.checked[4] = false;
    build();
    EXPECT_EQ(t.grid.widths[4], 0);
    EXPECT_EQ(t.grid.widths[3], 1000);
    // Displacement: position 4 is hidden too; the stretch still counts its width.
    g->ActiveChannel = 4;
    build(9770.0 * 2);  // 600 + 9 x 1000 + 10 x 17
    EXPECT_EQ(t.grid.widths[4], 0);
    EXPECT_EQ(t.grid.widths[5], 2000);
    const QString copy = t.CopyText();
    const QStringList lines = copy.split(S("\r\n"));
    ASSERT_EQ(lines.size(), 3);  // caption row, one channel, and nothing after the last CR LF
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[0].split(u'\t')[4], S("ОУ (0-200 Гц), мкм"));
    EXPECT_EQ(lines[1].split(u'\t')[4], S("4"));
}

TEST_F(Table, CopyAndReset)
{
    channel(2, 0, S("Нижний"), S("+Y"), S("Д2"));  // three runout channels now
    build();
    const QStringList lines = t.CopyText().split(S("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(lines[r].count(u'\t'), 8) << r;
        EXPECT_TRUE(lines[r].endsWith(u'\t')) << r;
    }
    EXPECT_TRUE(t.CopyText().endsWith(S("\t\r\n")));
    // A type without a set empties the grid to two columns and two rows.
    g->ChannelType[0] = 5;
    build();
    EXPECT_EQ(t.grid.rows, 2);
    EXPECT_EQ(t.grid.cols, 2);
    EXPECT_FLOAT_EQ(t.grid.fontSize, 8.0f);
    EXPECT_EQ(t.grid.widths, (std::vector<int32_t>{1000, 1000}));
    EXPECT_EQ(t.CopyText(), S("\t\t\r\n\t\t\r\n"));
    EXPECT_EQ(t.TableLastCol, 7);  // the form variables stay
}

TEST(TableWindow, ColumnItemsOfTheMainWindowAndTheCopy)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.lib.passThrough = false;
    modMain::GlobalState& g = t.g;
    for (int i = 0; i < 10; ++i) t.host.checked << QStringLiteral("mnuTableViewCol(%1)").arg(i);
    g.ActiveChannel = 1;
    g.ChannelOn[0] = g.ChannelView[0] = 1;
    g.ChannelType[0] = 0;
    g.ChannelSens[0] = 1;
    g.ChannelPlace[0] = S("Верх");
    g.ParameterMax[0] = {0, 55, 0, 0};
    g.DataN = 1000;
    parameters::frmViewTable w(t.ctx);
    EXPECT_TRUE(g.ViewTableOpen);
    w.resize(400, 200);
    w.show();
    EXPECT_EQ(t.host.captions.value(S("mnuTableViewCol(4)")), S("ОУ (0-20 Гц), мкм"));
    EXPECT_FALSE(t.host.captions.contains(S("mnuTableViewCol(8)")));
    QTableWidget* grid = w.MSFlexGrid1();
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->columnCount(), 8);
    EXPECT_EQ(grid->item(1, 4)->text(), S("55"));
    EXPECT_FALSE(grid->isColumnHidden(4));
    w.ColumnItemClick(4);
    EXPECT_FALSE(t.host.isChecked(S("mnuTableViewCol(4)")));
    EXPECT_TRUE(grid->isColumnHidden(4));
    w.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              S("Тип\tМесто\tНаправление\tОписание\tОУ (0-20 Гц), мкм\tСмещение, мкм\tА (1 гарм.), мкм\tФ (1 гарм.)\t\r\n"
                "Биение\tВерх\t\t\t55\t0\t0\t0\t\r\n"));
}

}  // namespace
