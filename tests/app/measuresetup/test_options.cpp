// The program options dialog: Apply's checks in their order with their texts (the first failure
// changes nothing), the keys an accepted Apply writes (read back by an independent configparser
// oracle), the silent rules of the sampling rate and pole boxes, the measuring lock, the colour
// rows, the stored tab, and the reset's two questions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include "DialogTest.h"
#include "OracleRun.h"
#include "QtPrinters.h"
#include "model/ConfigStore.h"
#include "model/RunState.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "setup/OptionsRules.h"
#include "setup/frmSetupParameters.h"
#include "ui/InputDialogs.h"
#include "ui/MessageBox.h"

namespace {

using setup::OptionBox;

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Options : public measuresetup::DialogTest {
protected:
    void TearDown() override
    {
        platform::setColorDialogHook({});
        DialogTest::TearDown();
    }
    QByteArray ini()
    {
        t.store.sync();
        return fileBytes(t.store.path());
    }
    static void type(frmSetupParameters& d, OptionBox b, const QString& text) { d.box(b)->setText(text); }
};

}  // namespace

// The checks run in their order and the first failure is the answer; numbers beyond 32 bits
// are no numbers.
TEST(OptionsChecks, TheFirstFailingCheckInItsOrder)
{
    modMain::GlobalState g;
    g.ClearanceBegin = 1000, g.ClearanceEnd = 2000, g.ScanTime = 1000;
    g.FreqDescGoodBienie = 1000, g.FreqDescGoodVibro = 2000, g.FreqDescGoodVitok = 10000;
    struct Case {
        std::vector<std::pair<OptionBox, const char*>> typed;
        OptionBox box;
        const char* message;  // nullptr: accepted
        const char* title;
    };
    const char* gapTitle = "Начальный зазор";
    const Case cases[] = {
        {{{OptionBox::ClearanceBegin, "abc"}}, OptionBox::ClearanceBegin,
         "Величина начального зазора должна быть числовым значением!", gapTitle},
        {{{OptionBox::ClearanceBegin, ""}}, OptionBox::ClearanceBegin,
         "Величина начального зазора должна быть числовым значением!", gapTitle},
        {{{OptionBox::ClearanceBegin, "2147483648"}}, OptionBox::ClearanceBegin,
         "Величина начального зазора должна быть числовым значением!", gapTitle},
        {{{OptionBox::ClearanceBegin, "-1"}}, OptionBox::ClearanceBegin,
         "Величина начального зазора не может быть отрицательным значением!", gapTitle},
        {{{OptionBox::ClearanceEnd, "1,5,"}}, OptionBox::ClearanceEnd,
         "Величина конечного зазора должна быть числовым значением!", "Конечный зазор"},
        {{{OptionBox::ClearanceEnd, "-0,6"}}, OptionBox::ClearanceEnd,
         "Величина конечного зазора не может быть отрицательным значением!", "Конечный зазор"},
        {{{OptionBox::ClearanceBegin, "2000"}, {OptionBox::ClearanceEnd, "2000"}}, OptionBox::ClearanceBegin,
         "Величина начального зазора должна быть меньше величины конечного зазора!", gapTitle},
        // Two bad boxes: the first in the order is reported.
        {{{OptionBox::ClearanceEnd, "x"}, {OptionBox::ScanTime, "-5"}}, OptionBox::ClearanceEnd,
         "Величина конечного зазора должна быть числовым значением!", "Конечный зазор"},
        {{{OptionBox::ScanTime, "+"}}, OptionBox::ScanTime, "Время сканирования каналов должна быть числовым значением!",
         "Время сканирования каналов"},
        {{{OptionBox::ScanTime, "-1"}}, OptionBox::ScanTime,
         "Величина времени сканирования каналов не может быть отрицательным значением!", "Время сканирования каналов"},
        {{{OptionBox::ScanTime, "0"}}, OptionBox::ScanTime,
         "Величина времени сканирования каналов не может быть меньше 1 мс.", "Время сканирования каналов"},
        // 0,4 rounds to 0.
        {{{OptionBox::ScanTime, "0,4"}}, OptionBox::ScanTime,
         "Величина времени сканирования каналов не может быть меньше 1 мс.", "Время сканирования каналов"},
        {{{OptionBox::FreqDescGoodBienie, "q"}}, OptionBox::FreqDescGoodBienie,
         "Допустимая частота дискретизации канала биения, должна быть числовым значением!", "Внимание"},
        {{{OptionBox::FreqDescGoodBienie, "-2"}}, OptionBox::FreqDescGoodBienie,
         "Величина допустимой частоты дискретизации канала биения, не может быть отрицательным значением!", "Внимание"},
        {{{OptionBox::FreqDescGoodVibro, "99999999999"}}, OptionBox::FreqDescGoodVibro,
         "Допустимая частота дискретизации канала вибрации, должна быть числовым значением!", "Внимание"},
        {{{OptionBox::FreqDescGoodVibro, "-2"}}, OptionBox::FreqDescGoodVibro,
         "Величина допустимой частоты дискретизации канала вибрации, не может быть отрицательным значением!",
         "Внимание"},
        {{{OptionBox::FreqDescGoodVitok, ""}}, OptionBox::FreqDescGoodVitok,
         "Допустимая частота дискретизации канала виток, должна быть числовым значением!", "Внимание"},
        {{{OptionBox::FreqDescGoodVitok, "-2"}}, OptionBox::FreqDescGoodVitok,
         "Величина допустимой частоты дискретизации канала виток, не может быть отрицательным значением!", "Внимание"},
        // Accepted: the gaps 1000 < 2000, a scan time of 1 ms; the rate and pole boxes are no
        // check at all.
        {{{OptionBox::ScanTime, "1"}, {OptionBox::FreqDesc, "x"}, {OptionBox::Polus, ""}}, OptionBox::ScanTime,
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        setup::OptionsEntry e = setup::OptionsEntryOf(g);
        QString trace;
        for (const auto& [box, text] : c.typed) {
            e.boxes[static_cast<std::size_t>(box)] = QString::fromUtf8(text);
            trace += QString::number(static_cast<int>(box)) + u'=' + QString::fromUtf8(text) + u' ';
        }
        SCOPED_TRACE(trace.toStdString());
        const auto r = setup::CheckOptions(e);
        if (!c.message) {
            ASSERT_TRUE(std::holds_alternative<setup::OptionsNumbers>(r));
            EXPECT_EQ(std::get<setup::OptionsNumbers>(r).ScanTime, 1);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<setup::OptionsRefusal>(r));
        const auto& refusal = std::get<setup::OptionsRefusal>(r);
        EXPECT_EQ(refusal.box, c.box);
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal.title, QString::fromUtf8(c.title));
    }
}

// A refused Apply shows the box's message with the exclamation icon, focuses the box on its
// tab, and changes neither the state nor the settings file: the gaps that passed their own
// checks are not taken either. OK then leaves the dialog open; with every check passing it
// closes.
TEST_F(Options, ARefusedApplyChangesNothingAndOkStaysOpen)
{
    frmSetupParameters d(t.ctx);
    d.show();
    const QByteArray before = ini();
    type(d, OptionBox::ClearanceBegin, QStringLiteral("500"));
    type(d, OptionBox::ClearanceEnd, QStringLiteral("900"));
    type(d, OptionBox::ScanTime, QStringLiteral("0"));
    d.checks[0]->setChecked(!d.checks[0]->isChecked());
    EXPECT_FALSE(d.Apply());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Величина времени сканирования каналов не может быть меньше 1 мс."));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbOkOnly);
    EXPECT_EQ(d.focusWidget(), d.box(OptionBox::ScanTime));
    EXPECT_EQ(d.SSTab->currentIndex(), 0);
    EXPECT_EQ(t.g.ClearanceBegin, 1000);
    EXPECT_EQ(t.g.ClearanceEnd, 2000);
    EXPECT_EQ(t.g.VisibleChannels, true);
    EXPECT_EQ(ini(), before);
    EXPECT_FALSE(t.host.calls.contains(QStringLiteral("RefreshToolbarChannels")));

    // A refusal on another tab brings that tab forward.
    type(d, OptionBox::ScanTime, QStringLiteral("5"));
    type(d, OptionBox::FreqDescGoodVitok, QStringLiteral("-1"));
    d.cmdOK->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.SSTab->currentIndex(), 2);
    EXPECT_EQ(d.focusWidget(), d.box(OptionBox::FreqDescGoodVitok));

    type(d, OptionBox::FreqDescGoodVitok, QStringLiteral("10000"));
    d.cmdOK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(t.g.ClearanceBegin, 500);
    EXPECT_EQ(t.g.ScanTime, 5);
    EXPECT_EQ(t.host.calls.filter(QStringLiteral("RefreshToolbarChannels")).size(), 1);
}

// Every check box inverted, numbers typed and colours chosen: the state takes them and the
// keys of sections Parameters and Color read back as the options' table says.
TEST_F(Options, AnAcceptedApplyWritesTheKeysOfTheTable)
{
    t.store.deleteKeys(QStringLiteral("Config"), {QStringLiteral("FreqDesc"), QStringLiteral("FreqDescR"),
                                                  QStringLiteral("Polus")});
    platform::setColorDialogHook([](int32_t initial) -> std::optional<int32_t> { return initial; });
    frmSetupParameters d(t.ctx);
    for (QCheckBox* c : d.checks) c->setChecked(!c->isChecked());
    type(d, OptionBox::ClearanceBegin, QStringLiteral("1500"));
    type(d, OptionBox::ClearanceEnd, QStringLiteral("2500"));
    type(d, OptionBox::ScanTime, QStringLiteral("250"));
    type(d, OptionBox::FreqDescGoodBienie, QStringLiteral("1200"));
    type(d, OptionBox::FreqDescGoodVibro, QStringLiteral("2400"));
    type(d, OptionBox::FreqDescGoodVitok, QStringLiteral("12000"));
    type(d, OptionBox::FreqDesc, QStringLiteral("5000"));
    type(d, OptionBox::Polus, QStringLiteral("48"));
    for (int i = 0; i < setup::OptionColorCount; ++i) {
        const int32_t colour = (i + 1) * 0x010203;
        platform::setColorDialogHook([colour](int32_t) -> std::optional<int32_t> { return colour; });
        d.SelectColor(i);
    }
    // Chosen colours only change the dialog until Apply.
    EXPECT_EQ(t.g.ColorLineOtmetchick, 65535);
    EXPECT_TRUE(d.Apply());
    EXPECT_TRUE(boxes.shown.empty());

    EXPECT_FALSE(t.g.VisibleChannels);
    EXPECT_TRUE(t.g.FileLastLoad);
    EXPECT_EQ(t.g.SolidClerData, 1);
    EXPECT_FALSE(t.g.ReminderChannelConnect);
    EXPECT_EQ(t.g.ClearanceEnd, 2500);
    EXPECT_EQ(t.g.FreqDescGoodVitok, 12000);
    EXPECT_EQ(t.g.ColorLineOtmetchick, 0x010203);
    EXPECT_EQ(t.g.ColorCursorRecordPosition, 12 * 0x010203);
    EXPECT_EQ(t.g.FreqDesc, 5000);
    EXPECT_EQ(t.g.Polus, 48);

    const auto r = measuresetup::runOracle(QStringLiteral("options_oracle.py"), {t.store.path()});
    if (!r) GTEST_SKIP() << "no python3";
    EXPECT_EQ(r->exitCode, 0) << r->output.toStdString();
}

// The sampling rate and pole boxes are taken only within their rules, silently; a rate or pole
// count that changes is an edit of the record in memory, which is then unsaved. While a
// measurement runs they are not taken at all (and are disabled), the rest of Apply is.
TEST_F(Options, TheRateAndPoleBoxesFollowTheirSilentRules)
{
    t.g.DataN = 4096;
    t.g.FreqSety = 50;
    struct Case {
        const char* rate;
        const char* poles;
        int32_t wantRate;  // 0: unchanged
        int32_t wantPoles;
        bool unsaved;  // the record in memory changed
    };
    const Case cases[] = {
        {"121", "2", 0, 0, false},        {"100001", "", 0, 0, false},        {"122", "48", 122, 48, true},
        {"100000", "3", 100000, 3, true}, {"2000,5", "60,5", 2000, 60, true}, {"abc", "-", 0, 0, false},
        {"1000", "72", 1000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " " + c.poles);
        t.g.FreqDesc = t.g.FreqDescR = 1000;
        t.g.StepDesc = 0.25;
        t.g.Polus = 72;
        t.g.FreqNominal = 83.3;
        t.g.DataSave = true;
        frmSetupParameters d(t.ctx);
        type(d, OptionBox::FreqDesc, QString::fromUtf8(c.rate));
        type(d, OptionBox::Polus, QString::fromUtf8(c.poles));
        EXPECT_TRUE(d.Apply());
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(t.g.FreqDesc, c.wantRate ? c.wantRate : 1000);
        EXPECT_EQ(t.g.FreqDescR, c.wantRate ? c.wantRate : 1000);
        EXPECT_DOUBLE_EQ(t.g.StepDesc, c.wantRate ? c.wantRate / 4096.0 : 0.25);
        EXPECT_EQ(t.g.Polus, c.wantPoles ? c.wantPoles : 72);
        EXPECT_DOUBLE_EQ(t.g.FreqNominal, c.wantPoles ? 6000.0 / c.wantPoles : 83.3);
        if (c.wantPoles) {
            EXPECT_DOUBLE_EQ(t.g.FreqHarmonic1, 100.0 / c.wantPoles);
        }
        EXPECT_EQ(t.g.DataSave, !c.unsaved);
    }

    // Measuring: the boxes are locked and ignored, the reset is locked; the lock follows the run.
    t.g.FreqDesc = 1000;
    t.g.Polus = 72;
    frmSetupParameters d(t.ctx);
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    EXPECT_FALSE(d.box(OptionBox::FreqDesc)->isEnabled());
    EXPECT_FALSE(d.box(OptionBox::Polus)->isEnabled());
    EXPECT_FALSE(d.cmdReset->isEnabled());
    type(d, OptionBox::FreqDesc, QStringLiteral("5000"));
    type(d, OptionBox::Polus, QStringLiteral("48"));
    type(d, OptionBox::ScanTime, QStringLiteral("300"));
    EXPECT_TRUE(d.Apply());
    EXPECT_EQ(t.g.FreqDesc, 1000);
    EXPECT_EQ(t.g.Polus, 72);
    EXPECT_EQ(t.g.ScanTime, 300);
    t.run.setPhase(modMain::RunState::Phase::Idle);
    EXPECT_TRUE(d.box(OptionBox::FreqDesc)->isEnabled());
    EXPECT_TRUE(d.cmdReset->isEnabled());
}

// Switching the overload reminder off holds after a restart: the key reads "False" and a fresh
// load of the configuration keeps the warning off.
TEST_F(Options, AReminderSwitchedOffStaysOffAfterARestart)
{
    frmSetupParameters d(t.ctx);
    QCheckBox* overload = d.findChild<QCheckBox*>(QStringLiteral("chkReminderOverload"));
    ASSERT_NE(overload, nullptr);
    EXPECT_TRUE(overload->isChecked());
    overload->setChecked(false);
    ASSERT_TRUE(d.Apply());
    EXPECT_EQ(t.store.readText(QStringLiteral("Parameters"), QStringLiteral("ReminderOverload")), QStringLiteral("False"));
    platform::SettingsStore again(t.store.path());
    modMain::GlobalState fresh;
    modMain::ConfigLoadHost host;
    modMain::LoadConfigReg(fresh, again, host);
    EXPECT_FALSE(fresh.ReminderOverload);
    EXPECT_TRUE(fresh.ReminderFileSave);
}

// The pointer over a caption or a swatch underlines that caption and no other; a click on a
// caption, or a release over a swatch, opens the colour dialog with the swatch's colour, and
// Cancel leaves the swatch.
TEST_F(Options, ColourRows)
{
    frmSetupParameters d(t.ctx);
    for (int i = 0; i < setup::OptionColorCount; ++i) {
        for (QLabel* target : {d.Label1[static_cast<std::size_t>(i)], d.pctColor[static_cast<std::size_t>(i)]}) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(target, &enter);
            for (int j = 0; j < setup::OptionColorCount; ++j)
                EXPECT_EQ(d.Label1[static_cast<std::size_t>(j)]->font().underline(), i == j) << i << " " << j;
        }
    }
    std::vector<int32_t> offered;
    platform::setColorDialogHook([&](int32_t initial) -> std::optional<int32_t> {
        offered.push_back(initial);
        return std::nullopt;
    });
    d.SelectColor(4);
    EXPECT_EQ(offered, std::vector<int32_t>{4144959});
    EXPECT_EQ(d.swatchColor(4), 4144959);
    platform::setColorDialogHook([](int32_t) -> std::optional<int32_t> { return 0x123456; });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(d.pctColor[8], &release);
    EXPECT_EQ(d.swatchColor(8), 0x123456);
    EXPECT_EQ(d.pctColor[8]->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
}

// The tab shown last is stored and shown at the next opening; a stored index that names no tab
// shows the first.
TEST_F(Options, TheLastTabIsStored)
{
    {
        frmSetupParameters d(t.ctx);
        EXPECT_EQ(d.SSTab->currentIndex(), 0);
        d.SSTab->setCurrentIndex(2);
        EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("ParametersTab")), QStringLiteral("2"));
    }
    {
        frmSetupParameters d(t.ctx);
        EXPECT_EQ(d.SSTab->currentIndex(), 2);
    }
    t.store.writeText(QStringLiteral("Config"), QStringLiteral("ParametersTab"), QStringLiteral("7"));
    frmSetupParameters d(t.ctx);
    EXPECT_EQ(d.SSTab->currentIndex(), 0);
    EXPECT_EQ(d.SSTab->count(), 4);
    EXPECT_EQ(d.SSTab->tabText(3), QStringLiteral("Цвета"));
}

// "Сброс": Cancel at the question changes nothing; OK deletes the configuration, keeping the
// recent files and writing Channel\Active1, while the state keeps its values; the notice's OK
// closes the main window, its Cancel leaves the program running.
TEST_F(Options, ResetAsksTwiceAndKeepsTheRecentFiles)
{
    QWidget main;
    main.show();
    t.host.owner = &main;
    t.store.writeText(QStringLiteral("Recent"), QStringLiteral("1"), QStringLiteral("/data/a.qdl"));
    t.store.writeText(QStringLiteral("Recent"), QStringLiteral("2"), QStringLiteral("/data/b.qdl"));
    t.store.writeText(QStringLiteral("Parameters"), QStringLiteral("ScanTime"), QStringLiteral("700"));
    t.store.writeText(QStringLiteral("Channel"), QStringLiteral("Type3"), QStringLiteral("2"));
    t.g.ScanTime = 700;
    modMain::SaveConfigReg(t.g, t.store);
    frmSetupParameters d(t.ctx);
    const QByteArray before = ini();

    boxes.answers = {platform::MrCancel};
    d.Reset();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Удалить все настройки и восстановить все параметры по умолчанию?"));
    EXPECT_EQ(boxes.shown[0].title, modText::TextMessage(5));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbOkCancel);
    EXPECT_EQ(ini(), before);

    boxes.shown.clear();
    boxes.answers = {platform::MrOk, platform::MrCancel};
    d.Reset();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Настройки удалены и восстановлены все параметры по умолчанию,\r\n"
                                                  "необходимо перезапустить программу."));
    EXPECT_EQ(boxes.shown[1].icon(), platform::MbInformation);
    EXPECT_EQ(boxes.shown[1].buttons(), platform::MbOkCancel);
    EXPECT_EQ(t.store.sections(), (QStringList{QStringLiteral("Channel"), QStringLiteral("Recent")}));
    EXPECT_EQ(t.store.keys(QStringLiteral("Channel")), QStringList{QStringLiteral("Active1")});
    EXPECT_EQ(t.store.readText(QStringLiteral("Recent"), QStringLiteral("2")), QStringLiteral("/data/b.qdl"));
    EXPECT_EQ(t.g.ScanTime, 700);
    EXPECT_TRUE(main.isVisible());

    boxes.answers = {platform::MrOk, platform::MrOk};
    d.Reset();
    EXPECT_FALSE(main.isVisible());

    // Not while measuring.
    boxes.shown.clear();
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    d.Reset();
    EXPECT_TRUE(boxes.shown.empty());
    t.run.setPhase(modMain::RunState::Phase::Idle);
}
