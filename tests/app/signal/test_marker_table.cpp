// The time-marker table: Add with the preset of the empty row, Delete and Clear with their
// questions, the hundred-marker limit, the double-click edits and what they refuse, the grid's
// texts and colours, the keys of the settings section "Marker" read back by Python's
// configparser and by the program's own configuration load, and the window's stored place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "SignalFixture.h"
#include "model/ConfigStore.h"
#include "settings/SettingsStore.h"
#include "signal/MarkerTable.h"
#include "signal/frmViewMarker.h"
#include "text/Text.h"
#include "ui/MessageBox.h"

using signalview::frmViewMarker;
using signalview::MarkerTable;

namespace {

const QString kMarker = QStringLiteral("Marker");
const QString kConfig = QStringLiteral("Config");

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class MarkerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        platform::setMessageSink(&boxes);
        t = std::make_unique<apptest::AppTestContext>();
    }
    void TearDown() override
    {
        w.reset();
        t.reset();
        platform::setMessageSink(nullptr);
    }
    // Opens the window with dialogs that answer from the fields below.
    frmViewMarker& open()
    {
        w = std::make_unique<frmViewMarker>(t->ctx);
        w->chooseColor = [this](int32_t initial) {
            colorAsked = initial;
            return colorAnswer;
        };
        w->inputBox = [this](const QString& prompt, const QString& initial, int) {
            prompts << prompt;
            initials << initial;
            return answer;
        };
        w->editDate = [this] {
            dateShown = g().DateTimeRecord;
            if (dateAnswer) g().DateTimeRecord = *dateAnswer;
            return dateAnswer.has_value();
        };
        return *w;
    }
    modMain::GlobalState& g() { return t->g; }
    void add(int times = 1)
    {
        for (int i = 0; i < times; ++i) w->cmdAdd_Click();
    }
    // What the settings file holds of a key (after the store wrote it out).
    QString stored(const QString& key)
    {
        t->store.sync();
        return t->store.readText(kMarker, key, S("<missing>"));
    }

    platform::RecordingMessageSink boxes;
    std::unique_ptr<apptest::AppTestContext> t;
    std::unique_ptr<frmViewMarker> w;
    std::optional<int32_t> colorAnswer;
    int32_t colorAsked = -1;
    QString answer;
    QStringList prompts, initials;
    std::optional<double> dateAnswer;
    double dateShown = -1;
};

// A marker's settings as the Python check expects them.
QJsonObject markerJson(const modMain::GlobalState& g, int i, const QString& typed)
{
    const auto s = static_cast<std::size_t>(i - 1);
    return QJsonObject{{S("date"), g.MarkerDate[s]},
                       {S("remark"), typed},
                       {S("color"), g.MarkerColor[s]},
                       {S("on"), g.MarkerOn[s]},
                       {S("shift"), g.MarkerShift[s]}};
}

}  // namespace

TEST_F(MarkerWindow, AnEmptyTableShowsTheHeaderAndOneEmptyRow)
{
    open();
    EXPECT_EQ(w->windowTitle(), S("Маркеры"));
    EXPECT_EQ(w->gridRows(), 2);
    const QStringList headers = {S("№"), S("Время"), S("Описание"), S("Вид"), S("Сдвиг")};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w->gridText(0, c), headers[c]);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w->gridText(1, c), QString());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(w->cmdAdd->isDefault());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdClear->isEnabled());
    EXPECT_TRUE(g().ViewMarkerOpen);
    w.reset();
    EXPECT_FALSE(g().ViewMarkerOpen);
}

TEST_F(MarkerWindow, AddCreatesARedMarkerAtThePresentSecondAndStoresIt)
{
    open();
    const double before = vb::nowOle();
    add();
    const double after = vb::nowOle();
    EXPECT_EQ(g().MarkerN, 1);
    // The present moment to the whole second, so that what the grid and the keys show is kept.
    EXPECT_GE(g().MarkerDate[0], before - 1.0 / 86400);
    EXPECT_LE(g().MarkerDate[0], after + 1.0 / 86400);
    EXPECT_EQ(vb::parseDateText(vb::dateTimeText(g().MarkerDate[0])), g().MarkerDate[0]);
    EXPECT_EQ(g().MarkerColor[0], 255);
    EXPECT_EQ(g().MarkerRemark[0], S("Маркер №1").leftJustified(50));
    EXPECT_EQ(g().MarkerOn[0], 1);
    EXPECT_EQ(g().MarkerShift[0], 0);

    EXPECT_EQ(w->gridRows(), 3);
    EXPECT_EQ(w->gridText(1, 0), S("1"));
    EXPECT_EQ(w->gridText(1, 1), vb::dateTimeText(g().MarkerDate[0]));
    EXPECT_EQ(w->gridText(1, 2), S("Маркер №1"));
    EXPECT_EQ(w->gridText(1, 3), S("да"));
    EXPECT_EQ(w->gridText(1, 4), S("0"));
    EXPECT_EQ(w->gridColor(1), 255);
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->cmdClear->isEnabled());

    EXPECT_EQ(stored(S("MarkerN")), S("1"));
    EXPECT_EQ(stored(S("MarkerRemark1")), S("Маркер №1").leftJustified(50));
    EXPECT_EQ(stored(S("MarkerColor1")), S("255"));
    EXPECT_EQ(stored(S("MarkerOn1")), S("1"));
    EXPECT_EQ(stored(S("MarkerShift1")), S("0"));
}

TEST_F(MarkerWindow, ThePresetOfTheEmptyRowGoesToTheNextMarkerAndOnlyItsColourSurvivesARefill)
{
    open();
    add();
    // Colour and description chosen in the empty row (row 2), then Add.
    colorAnswer = 0x00FF00;
    w->gridDoubleClick(2, 0);
    answer = S("  Открыт клапан  ");
    w->gridDoubleClick(2, 2);
    EXPECT_EQ(g().MarkerN, 1);
    EXPECT_EQ(w->gridColor(2), 0x00FF00);
    EXPECT_EQ(w->gridText(2, 2), S("Открыт клапан"));
    add();
    EXPECT_EQ(g().MarkerColor[1], 0x00FF00);
    EXPECT_EQ(g().MarkerRemark[1].trimmed(), S("Открыт клапан"));

    // A preset in the empty row, then a refill (a deletion): the colour stays, the text goes.
    colorAnswer = 0x123456;
    w->gridDoubleClick(3, 0);
    answer = S("Сброс нагрузки");
    w->gridDoubleClick(3, 2);
    w->setCurrentCell(1, 0);
    boxes.answers = {platform::MrOk};
    w->cmdDelete_Click();
    ASSERT_EQ(g().MarkerN, 1);
    EXPECT_EQ(w->gridText(2, 2), QString());
    add();
    EXPECT_EQ(g().MarkerColor[1], 0x123456);
    EXPECT_EQ(g().MarkerRemark[1].trimmed(), S("Маркер №2"));
}

TEST_F(MarkerWindow, DeleteMovesTheLaterMarkersUpAndLeavesTheHigherKeysUnread)
{
    open();
    add(3);
    const std::array<int32_t, 3> colors = {0x0000A0, 0x00A000, 0xA00000};
    for (int r = 1; r <= 3; ++r) {
        colorAnswer = colors[static_cast<std::size_t>(r - 1)];
        w->gridDoubleClick(r, 0);
    }
    colorAnswer = 0x404040;
    w->gridDoubleClick(4, 0);  // the preset colour of marker 4
    const double third = g().MarkerDate[2];

    // The empty row: nothing happens and nothing is asked.
    w->setCurrentCell(4, 2);
    w->cmdDelete_Click();
    EXPECT_TRUE(boxes.shown.empty());
    // Cancel: nothing happens.
    w->setCurrentCell(2, 2);
    boxes.answers = {platform::MrCancel};
    w->cmdDelete_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Вы действительно хотите удалить маркер?"));
    EXPECT_EQ(boxes.shown[0].title, S("Маркеры"));
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbOkCancel);
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    EXPECT_EQ(g().MarkerN, 3);

    boxes.answers = {platform::MrOk};
    w->cmdDelete_Click();
    EXPECT_EQ(g().MarkerN, 2);
    EXPECT_EQ(g().MarkerColor[1], colors[2]);
    EXPECT_EQ(g().MarkerDate[1], third);
    EXPECT_EQ(g().MarkerRemark[1].trimmed(), S("Маркер №3"));
    // The old third entry is now the preset: its colour is the preset moved up, the rest empty.
    EXPECT_EQ(g().MarkerColor[2], 0x404040);
    EXPECT_EQ(g().MarkerDate[2], 0);
    EXPECT_EQ(g().MarkerOn[2], 0);
    EXPECT_EQ(w->gridRows(), 4);
    EXPECT_EQ(w->gridText(2, 0), S("2"));
    EXPECT_EQ(w->gridText(2, 2), S("Маркер №3"));
    EXPECT_EQ(w->gridColor(2), colors[2]);
    EXPECT_EQ(stored(S("MarkerN")), S("2"));
    EXPECT_EQ(stored(S("MarkerColor2")), QString::number(colors[2]));
    EXPECT_EQ(stored(S("MarkerColor3")), QString::number(colors[2]));  // written before, not deleted

    // The last marker deleted keeps its own colour as the preset.
    w->setCurrentCell(2, 0);
    w->cmdDelete_Click();
    EXPECT_EQ(g().MarkerN, 1);
    EXPECT_EQ(g().MarkerColor[1], colors[2]);
}

TEST_F(MarkerWindow, ClearEmptiesTheTableAfterItsQuestion)
{
    open();
    add(2);
    boxes.answers = {platform::MrCancel};
    w->cmdClear_Click();
    EXPECT_EQ(g().MarkerN, 2);
    EXPECT_EQ(boxes.shown.back().text, S("Вы действительно хотите очистить все маркеры?"));
    boxes.answers = {platform::MrOk};
    w->cmdClear_Click();
    EXPECT_EQ(g().MarkerN, 0);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(g().MarkerColor[i], 0);
        EXPECT_EQ(g().MarkerDate[i], 0);
        EXPECT_EQ(g().MarkerOn[i], 0);
        EXPECT_EQ(g().MarkerRemark[i].trimmed(), QString());
    }
    EXPECT_EQ(w->gridRows(), 2);
    EXPECT_EQ(w->gridColor(1), 0);
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdClear->isEnabled());
    EXPECT_EQ(stored(S("MarkerN")), S("0"));
}

TEST_F(MarkerWindow, TheHundredthAddDisablesAddAndAFullTableRefusesMoreWithAMessage)
{
    open();
    add(100);
    EXPECT_EQ(g().MarkerN, 100);
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(boxes.shown.empty());
    w->setCurrentCell(50, 0);
    boxes.answers = {platform::MrOk};
    w->cmdDelete_Click();
    EXPECT_EQ(g().MarkerN, 99);
    EXPECT_FALSE(w->cmdAdd->isEnabled()) << "stays off until the window opens again";

    // A window opened on 100 markers offers Add, but makes no 101st marker.
    add();
    ASSERT_EQ(g().MarkerN, 100);
    w.reset();
    boxes.shown.clear();
    open();
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_EQ(w->gridRows(), 102);
    add();
    EXPECT_EQ(g().MarkerN, 100);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, S("Маркеры"));
    EXPECT_EQ(w->gridRows(), 102);
    // The empty row after marker 100 addresses no entry.
    colorAnswer = 0x111111;
    answer = S("x");
    for (int c = 0; c < 5; ++c) w->gridDoubleClick(101, c);
    EXPECT_EQ(w->gridColor(101), 0);
    EXPECT_EQ(w->gridText(101, 3), QString());
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(colorAsked, -1);
}

TEST_F(MarkerWindow, DoubleClickEditsKeepTheFieldWidthAndRefuseWhatIsNotANumber)
{
    open();
    add();
    g().DateTimeRecord = 45000.25;
    t->store.sync();

    // Description: 60 characters kept as 50; the cell shows all 60 until the next refill.
    const QString sixty = QString(60, u'ж');
    answer = sixty;
    w->gridDoubleClick(1, 2);
    EXPECT_EQ(prompts.back(), S("Введите описание маркера\r\n(не более 50 символов)"));
    EXPECT_EQ(initials.back(), S("Маркер №1"));
    EXPECT_EQ(g().MarkerRemark[0], QString(50, u'ж'));
    EXPECT_EQ(w->gridText(1, 2), sixty);
    EXPECT_EQ(stored(S("MarkerRemark1")), QString(50, u'ж'));
    w->SetDataFlexGrid();
    EXPECT_EQ(w->gridText(1, 2), QString(50, u'ж'));

    // An empty answer (or Cancel) changes nothing.
    answer = S("   ");
    w->gridDoubleClick(1, 2);
    EXPECT_EQ(g().MarkerRemark[0], QString(50, u'ж'));

    // Shift: halves to even; the cell keeps the answer; a text that is no number is refused.
    answer = S("2,5");
    w->gridDoubleClick(1, 4);
    EXPECT_EQ(g().MarkerShift[0], 2);
    EXPECT_EQ(w->gridText(1, 4), S("2,5"));
    EXPECT_EQ(stored(S("MarkerShift1")), S("2"));
    answer = S("3.5");
    w->gridDoubleClick(1, 4);
    EXPECT_EQ(g().MarkerShift[0], 4);
    answer = S("две");
    w->gridDoubleClick(1, 4);
    EXPECT_EQ(g().MarkerShift[0], 4);
    EXPECT_EQ(w->gridText(1, 4), S("3.5"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, S("Маркеры"));

    // Shown: twice returns to the first state.
    w->gridDoubleClick(1, 3);
    EXPECT_EQ(g().MarkerOn[0], 0);
    EXPECT_EQ(w->gridText(1, 3), S("нет"));
    EXPECT_EQ(stored(S("MarkerOn1")), S("0"));
    w->gridDoubleClick(1, 3);
    EXPECT_EQ(g().MarkerOn[0], 1);
    EXPECT_EQ(w->gridText(1, 3), S("да"));

    // Time: the editor is lent the marker's moment; the record start comes back exactly.
    const double marker = g().MarkerDate[0];
    dateAnswer.reset();
    w->gridDoubleClick(1, 1);
    EXPECT_EQ(dateShown, marker);
    EXPECT_EQ(g().MarkerDate[0], marker);
    EXPECT_EQ(g().DateTimeRecord, 45000.25);
    dateAnswer = 45123.5 + 7.0 / 86400;
    w->gridDoubleClick(1, 1);
    EXPECT_EQ(g().MarkerDate[0], *dateAnswer);
    EXPECT_EQ(g().DateTimeRecord, 45000.25);
    EXPECT_EQ(w->gridText(1, 1), S("16.07.2023 12:00:07"));
    EXPECT_EQ(stored(S("MarkerDate1")), S("16.07.2023 12:00:07"));

    // Colour: the dialog starts from the marker's colour; no choice keeps it.
    colorAnswer.reset();
    w->gridDoubleClick(1, 0);
    EXPECT_EQ(colorAsked, 255);
    EXPECT_EQ(g().MarkerColor[0], 255);
}

// The window's own input boxes: the description's takes, typed or pasted, no more than the 50
// characters the marker keeps, while the shift's takes whatever is typed (and refuses it after).
TEST_F(MarkerWindow, TheDescriptionBoxTakesNoMoreThanTheMarkerKeeps)
{
    w = std::make_unique<frmViewMarker>(t->ctx);
    add();
    // Answers the input box the window shows: the text typed, or pasted over the whole.
    auto answerWith = [](const QString& text, bool paste, QString& shown) {
        QTimer::singleShot(0, [text, paste, &shown] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
            edit->selectAll();
            if (paste) {
                QApplication::clipboard()->setText(text);
                edit->paste();
            } else {
                QTest::keyClicks(edit, text);
            }
            shown = edit->text();
            box->accept();
        });
    };
    for (const QChar c : {u'x', u'ж'}) {
        const bool paste = c != u'x';  // the keys typed are Latin ones
        SCOPED_TRACE(paste ? "pasted" : "typed");
        QString shown;
        answerWith(QString(60, c), paste, shown);
        w->gridDoubleClick(1, 2);
        EXPECT_EQ(shown, QString(50, c));
        EXPECT_EQ(g().MarkerRemark[0], QString(50, c));
        EXPECT_EQ(w->gridText(1, 2), QString(50, c));
    }
    QString shown;
    answerWith(S("1") + QString(59, u'0'), false, shown);
    w->gridDoubleClick(1, 4);
    EXPECT_EQ(shown.size(), 60);
}

TEST_F(MarkerWindow, TheStoredKeysReadBackWithConfigparserAndThroughTheConfigurationLoad)
{
    if (!signaltest::HavePython()) GTEST_SKIP() << "no python3 with numpy";
    open();
    add(3);
    answer = S("Пуск агрегата ") + QString(45, u'щ');  // cut to 50 in the key
    w->gridDoubleClick(2, 2);
    answer = S("-3");
    w->gridDoubleClick(3, 4);
    w->gridDoubleClick(1, 3);
    dateAnswer = 45500.75;
    w->gridDoubleClick(3, 1);
    colorAnswer = 0x7F3F1F;
    w->gridDoubleClick(2, 0);
    // Marker 3 deleted: MarkerN 2, the keys of number 3 stay.
    w->setCurrentCell(3, 0);
    boxes.answers = {platform::MrOk};
    w->cmdDelete_Click();
    t->store.sync();

    QJsonArray markers;
    markers.append(markerJson(g(), 1, S("Маркер №1")));
    markers.append(markerJson(g(), 2, S("Пуск агрегата ") + QString(45, u'щ')));
    const QJsonObject expected{{S("n"), 2}, {S("markers"), markers}, {S("stale"), QJsonArray{3}}};
    const auto out = signaltest::RunOracle(S("marker_keys_oracle.py"), QJsonDocument(expected).toJson(),
                                           {t->store.path()});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->trimmed().toStdString(), "");

    // The program's own load gives back the same markers, dates to the day fraction.
    auto fresh = std::make_unique<modMain::GlobalState>();
    modMain::ConfigLoadHost host;
    modMain::LoadConfigReg(*fresh, t->store, host);
    ASSERT_EQ(fresh->MarkerN, 2);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fresh->MarkerDate[i], g().MarkerDate[i]);
        EXPECT_EQ(fresh->MarkerRemark[i], g().MarkerRemark[i]);
        EXPECT_EQ(fresh->MarkerColor[i], g().MarkerColor[i]);
        EXPECT_EQ(fresh->MarkerOn[i], g().MarkerOn[i]);
        EXPECT_EQ(fresh->MarkerShift[i], g().MarkerShift[i]);
    }
}

TEST_F(MarkerWindow, TheRecomputeRefillsTheGridAndChangesRedrawTheSignalWindow)
{
    open();
    g().MarkerN = 1;
    g().MarkerDate[0] = 45000.5;
    g().MarkerRemark[0] = S("Из файла");
    g().MarkerColor[0] = 0x00C0C0;
    g().MarkerOn[0] = 0;
    g().MarkerShift[0] = 3;
    modMain::IRefreshTarget* target = t->views.get(modMain::ViewKind::Marker);
    ASSERT_EQ(target, w.get());
    target->refreshAll(modMain::RefreshPass{});
    EXPECT_EQ(w->gridRows(), 3);
    const QStringList row = {S("1"), S("15.03.2023 12:00:00"), S("Из файла"), S("нет"), S("3")};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w->gridText(1, c), row[c]);
    EXPECT_EQ(w->gridColor(1), 0x00C0C0);
    // A count beyond the table from elsewhere is kept within it.
    g().MarkerN = 250;
    w->SetDataFlexGrid();
    EXPECT_EQ(g().MarkerN, 100);
    EXPECT_EQ(w->gridRows(), 102);
}

TEST_F(MarkerWindow, ThePlaceIsStoredAtCloseAndRestoredOnlyWhenItFitsTheScreen)
{
    open();
    w->show();
    w->move(30, 40);
    w->resize(600, 200);
    const QRect frame = w->frameGeometry();
    w->close();
    w.reset();
    t->store.sync();
    EXPECT_EQ(t->store.readInt32(kConfig, S("ViewMarkerX"), -1), frame.x() * 15);
    EXPECT_EQ(t->store.readInt32(kConfig, S("ViewMarkerY"), -1), frame.y() * 15);
    EXPECT_EQ(t->store.readInt32(kConfig, S("ViewMarkerW"), -1), frame.width() * 15);
    EXPECT_EQ(t->store.readInt32(kConfig, S("ViewMarkerH"), -1), frame.height() * 15);
    EXPECT_FALSE(g().ViewMarkerOpen);

    open();
    w->show();
    EXPECT_EQ(w->frameGeometry(), frame);
    w.reset();

    // A place beyond the screen is ignored: the window stays centred with its designed size.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    t->store.writeInt(kConfig, S("ViewMarkerX"), screen.width() * 15);
    t->store.writeInt(kConfig, S("ViewMarkerW"), screen.width() * 15);
    open();
    const QPoint centred = w->pos();
    w->show();
    EXPECT_EQ(w->pos(), centred);
    EXPECT_GE(w->width(), 7815 / 15);
}

TEST_F(MarkerWindow, ButtonsFollowTheWindowsSize)
{
    open();
    w->show();
    w->resize(700, 300);
    EXPECT_EQ(w->MSFlexGrid1->geometry(), QRect(0, 0, 700, 300 - 41));
    EXPECT_EQ(w->cmdClose->x(), 700 - 80);
    EXPECT_EQ(w->cmdAdd->x(), 700 - 320);
    EXPECT_EQ(w->cmdAdd->y(), 300 - 33);
}

// A marker added in the table appears at once on the open signal window's picture.
class MarkerOnTheSignal : public signaltest::SignalFixture {};

TEST_F(MarkerOnTheSignal, AnAddedMarkerIsDrawnAsItsColouredLine)
{
    // 5 seconds at 1000 frames per second, begun 2.5 seconds ago: the present second is inside.
    record(5000, {1}, 1000, [](int32_t, int32_t) { return int16_t{-30000}; });
    g().DateTimeRecord = vb::nowOle() - 2.5 / 86400;
    open(500, 300);
    draw();
    ASSERT_EQ(signaltest::CountColor(picture(), 255), 0);
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    {
        frmViewMarker table(t->ctx);
        table.cmdAdd_Click();
        EXPECT_TRUE(view->buildPending());
        draw();
        EXPECT_GE(signaltest::CountColor(picture(), 255), 200);
        // Hidden from the table: the line goes.
        table.gridDoubleClick(1, 3);
        draw();
        EXPECT_EQ(signaltest::CountColor(picture(), 255), 0);
    }
    platform::setMessageSink(nullptr);
}
