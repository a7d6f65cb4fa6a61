// Long texts of a station's set-up as the user meets them in fields, lists and tables. First the
// check of UnreadableTexts (ReadableTexts.h) on one widget of each kind, which it names while
// the program's rules (model/LongTexts.h) are off and finds whole once they are on; then the
// rules in use: typing, leaving a field, a list's tool tip; then the windows of the program on a
// station's 32 channels: channel set-up, the parameter table maximised on the run's screen, the
// report wizard's channel list and the import dialog's lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <memory>

#include "ClippedTexts.h"
#include "LayoutScreen.h"
#include "Names.h"
#include "ProgramUnderTest.h"
#include "QtTestApp.h"
#include "ReadableTexts.h"
#include "files/frmImport.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "model/LongTexts.h"
#include "model/Refresh.h"
#include "parameters/frmViewTable.h"
#include "reports/ReportWizard.h"
#include "reports/frmReportWizard.h"
#include "settings/SettingsStore.h"
#include "setup/frmSetupChannels.h"
#include "ui/Language.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

std::string joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

const QStringList& Places()
{
    static const QStringList places = {S("Верхний генераторный подшипник"), S("Нижний генераторный подшипник"),
                                       S("Турбинный подшипник"),           S("Статор 1 стык"),
                                       S("Статор 2 стык"),                 S("Статор 3 стык"),
                                       S("Статор 4 стык"),                 S("Статор 5 стык"),
                                       S("Статор 6 стык")};
    return places;
}

// ---- The check and the rules, one widget of each kind ----------------------------------------

struct WidgetCase {
    const char* what;
    const char* named;  // what the fault line shows
    std::function<void(QWidget* window)> make;
};

const std::vector<WidgetCase>& WidgetCases()
{
    static const std::vector<WidgetCase> cases = {
        {"a field given a long text", "shows \"Датчик ВК-1 бесконтактный вихретоковый\" from character",
         [](QWidget* w) {
             auto* e = new QLineEdit(w);
             e->setGeometry(10, 10, 90, 24);
             e->setText(S("Датчик ВК-1 бесконтактный вихретоковый"));
         }},
        {"an editable list given a long place", "shows \"Верхний генераторный подшипник\" from character",
         [](QWidget* w) {
             auto* c = new QComboBox(w);
             c->setEditable(true);
             c->setGeometry(10, 10, 90, 24);
             c->addItem(S("ВГП"));
             c->setCurrentText(Places()[0]);
         }},
        {"an editable list opened", "opens its list",
         [](QWidget* w) {
             auto* c = new QComboBox(w);
             c->setEditable(true);
             c->setGeometry(10, 10, 60, 24);
             c->addItems(Places().mid(3));
             c->setCurrentText(S("ГП"));
         }},
        {"a list's entry", "cuts \"Канал №01 Биение Верхний генераторный подшипник Поперечное\"",
         [](QWidget* w) {
             auto* l = new QListWidget(w);
             l->setGeometry(10, 10, 150, 100);
             l->addItem(S("Канал №01 Биение Верхний генераторный подшипник Поперечное"));
         }},
        {"a grid's caption row", "cuts \"ОУ (0-20 Гц), мкм\"",
         [](QWidget* w) {
             auto* t = new QTableWidget(2, 1, w);
             t->horizontalHeader()->hide();
             t->verticalHeader()->hide();
             t->setGeometry(10, 10, 200, 100);
             t->setColumnWidth(0, 60);
             t->setItem(0, 0, new QTableWidgetItem(S("ОУ (0-20 Гц), мкм")));
         }},
    };
    return cases;
}

TEST(ReadableTexts, NamesEachKindOfUnreadableTextWhichTheRulesMakeReadable)
{
    testsupport::qtApp();
    for (const bool rules : {false, true}) {
        QObject owner;
        if (rules) modMain::KeepLongTextsReadable(&owner);
        for (const WidgetCase& c : WidgetCases()) {
            SCOPED_TRACE(std::string(c.what) + (rules ? ", rules on" : ", rules off"));
            QWidget window;
            window.setObjectName(S("frmProbe"));
            window.resize(300, 140);
            c.make(&window);
            window.show();
            layoutcheck::Settle();  // painted: a field knows what part of its text it shows
            const QStringList faults = testsupport::UnreadableTexts(&window);
            if (rules) {
                EXPECT_TRUE(faults.isEmpty()) << joined(faults);
            } else {
                ASSERT_EQ(faults.size(), 1) << joined(faults);
                EXPECT_TRUE(faults[0].startsWith(S("frmProbe: "))) << joined(faults);
                EXPECT_TRUE(faults[0].contains(S(c.named))) << joined(faults);
                // A widget the window lets cut its text on purpose is left out.
                QWidget* widget = window.findChildren<QWidget*>().constFirst();
                widget->setObjectName(S("ctlProbe"));
                EXPECT_TRUE(testsupport::UnreadableTexts(&window, {{S("ctlProbe"), S("on purpose")}}).isEmpty());
            }
        }
    }
}

// What the user does to a field: typing goes on where it is; a text picked from the list, or
// the field left, shows the start again; entering it selects the whole text with its start
// shown.
TEST(LongTextRules, TypingKeepsTheCursorAndLeavingShowsTheStart)
{
    testsupport::qtApp();
    QObject owner;
    modMain::KeepLongTextsReadable(&owner);
    QWidget window;
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->addItems(Places());
    combo->setCurrentIndex(3);  // "Статор 1 стык"
    combo->setGeometry(10, 10, 90, 24);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 50, 90, 24);
    modMain::SelectWholeTextOnFocus(other);
    other->setText(S("Датчик ВК-1 бесконтактный вихретоковый"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5 * 60 * 1000));  // the X server in its own time
    QLineEdit* field = combo->lineEdit();

    combo->setFocus();
    field->end(false);
    QTest::keyClicks(combo, S(", 2"));
    EXPECT_EQ(field->text(), S("Статор 1 стык, 2"));
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    QApplication::processEvents();
    EXPECT_EQ(field->cursorPosition(), 0);
    // The entered field: all of its text selected, its start in view.
    EXPECT_EQ(other->selectedText(), other->text());
    EXPECT_EQ(other->cursorPosition(), 0);

    combo->setCurrentIndex(0);  // "Верхний генераторный подшипник", set while the user is elsewhere
    EXPECT_EQ(field->cursorPosition(), 0);
}

// A list's tool tip: a cut entry shows its whole text; an entry that fits leaves the list's own
// tool tip (the import's source path) to show.
TEST(LongTextRules, ACutEntryShowsItsWholeTextAndAWholeOneTheListsToolTip)
{
    testsupport::qtApp();
    QObject owner;
    modMain::KeepLongTextsReadable(&owner);
    QListWidget list;
    list.setToolTip(S("/data/station.qdl"));
    list.addItems({S("Канал №01 Биение Верхний генераторный подшипник Поперечное"), S("Канал №32")});
    list.resize(150, 100);
    list.show();
    QApplication::processEvents();
    auto tipOver = [&list](int row) {
        const QPoint at = list.visualItemRect(list.item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    };
    EXPECT_EQ(tipOver(0), list.item(0)->text());
    EXPECT_EQ(tipOver(1), S("/data/station.qdl"));
}

// ---- The program's windows on a station's channels -------------------------------------------

// The program with a station's 32 runout channels: places, directions and descriptions as a
// station names them, every channel switched on and shown.
class LongTextsInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        platform::UseRussianLanguage();
        program_.start({.beforeStart = [](platform::SettingsStore& store) {
            store.writeText(S("Config"), S("GoodRun"), S("1"));
        }});
        w().UpdateAvailability();
        w().Form_Load();
        modMain::GlobalState& g = *program_.g;
        for (int n = 1; n <= 32; ++n) {
            const auto s = static_cast<std::size_t>(n - 1);
            g.ChannelOn[s] = 1;
            g.ChannelView[s] = 1;
            g.ChannelType[s] = 0;
            g.ChannelPlace[s] = Places()[((n - 1) / 2) % Places().size()];
            g.ChannelDirection[s] = n % 2 ? S("Поперечное") : S("Продольное");
            g.SensorName[s] = S("Датчик ВК-%1 бесконтактный вихретоковый").arg(n);
        }
        g.ActiveChannel = 1;
        w().RefreshStatusBar();
        modMain::RefreshAll(w().context(), 0);
        QApplication::processEvents();
    }

    frmMain& w() { return *program_.w; }

    // Both checks of the layout on a window; its picture saved for review
    // (build/screenshots/layout/<screen>/long-texts-*).
    static void expectReadable(QWidget* window, const QString& shot)
    {
        layoutcheck::SaveShot(window, QStringLiteral("long-texts-") + shot);
        const QStringList cut = testsupport::LayoutFaults(window);
        EXPECT_TRUE(cut.isEmpty()) << joined(cut);
        const QStringList unreadable = testsupport::UnreadableTexts(window);
        EXPECT_TRUE(unreadable.isEmpty()) << joined(unreadable);
    }

    // The entries the list cuts, unless it has taken the share of the screen's width a list of a
    // dialog may take (what is still cut then shows its tool tip).
    static QStringList cutEntries(const QListWidget* list, double share)
    {
        QStringList out;
        const int room = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i)
            if (list->fontMetrics().horizontalAdvance(list->item(i)->text()) >= room) out << list->item(i)->text();
        if (list->width() >= static_cast<int>(list->screen()->availableGeometry().width() * share) - 2) return {};
        return out;
    }

    testsupport::ProgramUnderTest program_;
};

TEST_F(LongTextsInTheProgram, ChannelSetUpShowsTheStartOfEachFieldAndOpensItsListsWhole)
{
    w().Click(S("mnuSetupChannels"));
    auto* d = qobject_cast<setup::frmSetupChannels*>(mainwin::FindWindow(names::frmSetupChannels, &w(), w().mdiArea()));
    ASSERT_NE(d, nullptr);
    QApplication::processEvents();
    expectReadable(d, S("frmSetupChannels"));
    // The fields read from their start: "Верхний генер…", "Попере…", "Датчик ВК-1 …".
    EXPECT_EQ(d->cmbPlace[1]->lineEdit()->cursorPositionAt(QPoint(0, 5)), 0);
    EXPECT_EQ(d->cmbDirect[2]->lineEdit()->cursorPositionAt(QPoint(0, 5)), 0);
    EXPECT_EQ(d->txtSensorName[1]->cursorPositionAt(QPoint(0, 5)), 0);
    d->close();
}

TEST_F(LongTextsInTheProgram, TheTableMaximisedWrapsItsCaptionsOnTheScreen)
{
    w().Click(S("mnuViewTable"));
    auto* table = qobject_cast<parameters::frmViewTable*>(mainwin::FindWindow(names::frmViewTable, &w(), w().mdiArea()));
    ASSERT_NE(table, nullptr);
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* s : w().mdiArea()->subWindowList())
        if (s->widget() == table) sub = s;
    ASSERT_NE(sub, nullptr);
    // At its opening size, then maximised in the main window over the run's screen.
    const QSize screens[] = {{0, 0}, layoutcheck::ScreenArea().size()};
    for (const QSize& screen : screens) {
        SCOPED_TRACE(screen.width());
        if (screen.isEmpty()) {
            sub->showNormal();
        } else {
            w().showNormal();
            w().resize(screen);
            sub->showMaximized();
        }
        QApplication::processEvents();
        expectReadable(table, screen.isEmpty() ? S("frmViewTable") : S("frmViewTable-%1").arg(screen.width()));
        // Every caption of several words has the lines it wraps onto.
        QTableWidget* grid = table->MSFlexGrid1();
        const QFontMetrics fm(grid->font());
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString caption = grid->item(0, c)->text();
            const QRect lines =
                fm.boundingRect(QRect(0, 0, grid->columnWidth(c) - 6, 10000), Qt::TextWordWrap, caption);
            // The leading under the last line is no part of the text.
            if (lines.width() <= grid->columnWidth(c) - 6) {
                EXPECT_GE(grid->rowHeight(0), lines.height() - std::max(0, fm.leading())) << caption.toStdString();
            }
        }
    }
}

TEST_F(LongTextsInTheProgram, TheWizardsChannelListAndTheImportsListsShowTheirEntriesWhole)
{
    reports::WizardState wizard;
    reports::SetChannelList(wizard, reports::SwitchedOnCaptions(*program_.g));
    reports::frmReport03SelectChannels step(wizard);
    step.show();
    QApplication::processEvents();
    expectReadable(&step, S("frmReport03SelectChannels"));
    EXPECT_EQ(cutEntries(step.lstList, 0.5).join(u'\n').toStdString(), "");
    EXPECT_LE(step.frameGeometry().width(), step.screen()->availableGeometry().width());

    auto* import = new files::frmImport(w().context(), &w(), [] { return QString(); });
    import->show();
    QApplication::processEvents();
    QApplication::processEvents();
    expectReadable(import, S("frmImport"));
    EXPECT_EQ(cutEntries(import->lstDestination, 0.4).join(u'\n').toStdString(), "");
    import->close();
}

}  // namespace
