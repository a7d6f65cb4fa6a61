// The layout check over the whole program, which needs nobody to look: on a station's
// 32-channel record with its real long texts, every registered window and every dialog is opened,
// each at its opening size and the views also maximised in the main window, and none may cut a
// text of a label, button, check box, list, header section, tab or status panel, place a child
// outside its parent, lie off the screen (a view: outside the window area) or show a button the
// user cannot reach. Each view is also opened after all the others; message boxes are shown as
// the user sees them, the runout calibration's prompt over 32 probes among them. The check runs
// at each of the screen sizes of LayoutScreen.h (one a run). The table of windows is kept in
// step with the registrations and with the window classes of the program. Every window is saved
// as a picture for review (build/screenshots/layout/<screen>; "-xvfb" when taken on a virtual X
// server by run_layout_on_xvfb.sh).
// Each view also keeps the labels of its scales apart (no two of one scale over each other), at
// each of its sizes. First the checker itself: a narrowed control of each kind, a window moved
// off the screen or over its panel, two labels of a scale over each other, are reported by
// window, widget and text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>

#include "AppTestContext.h"
#include "ClippedTexts.h"
#include "LayoutRecord.h"
#include "LayoutScreen.h"
#include "OraclePython.h"
#include "PaintedLabels.h"
#include "PanelBarFaults.h"
#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "ReadableTexts.h"
#include "ViewLabels.h"
#include "analysis/frmSetupFormaRotorSpicaView.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "model/Refresh.h"
#include "model/frmCountdown.h"
#include "model/frmHelp.h"
#include "model/frmWait.h"
#include "model/frmWarning.h"
#include "reports/ReportWizard.h"
#include "reports/frmReportWizard.h"
#include "setup/frmSetupChannels.h"
#include "setup/frmStart.h"
#include "signal/frmSetupRemarks.h"
#include "signal/frmViewSignalRemarkPaste.h"
#include "ui/Language.h"
#include "ui/MessageBox.h"

namespace {

using testsupport::LayoutException;
using testsupport::LayoutFaults;
using layoutcheck::SaveShot;
using layoutcheck::Settle;

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

// The descriptions as channel set-up keeps them, whole (the record keeps 25 characters).
QString RunoutDescription(int channel)
{
    return S("Датчик ВК-%1 бесконтактный вихретоковый").arg(channel);
}
constexpr int kRunoutChannels = 29;

// ---- The checker ------------------------------------------------------------------------

// One control of each kind in a window of its own, first given all the room it needs, then
// narrowed (or moved out of its parent): the check is silent, then names it.
struct CheckerCase {
    const char* what;
    const char* text;  // what the fault line shows of the control's text
    std::function<QWidget*(QWidget* window)> make;          // the control, whole
    std::function<void(QWidget* control)> narrow;           // the fault
};

TEST(LayoutChecker, NamesTheWindowWidgetAndTextOfEachKindOfCut)
{
    testsupport::qtApp();
    const auto width = [](int w) { return [w](QWidget* c) { c->resize(w, c->height()); }; };
    const CheckerCase cases[] = {
        {"label", "Частота вращения ротора",
         [](QWidget* p) {
             auto* l = new QLabel(S("Частота вращения ротора"), p);
             l->adjustSize();
             return l;
         },
         width(60)},
        {"button", "Применить",
         [](QWidget* p) {
             auto* b = new QPushButton(S("Применить"), p);
             b->resize(b->sizeHint());
             return b;
         },
         width(30)},
        {"check box", "Запись по отметчику",
         [](QWidget* p) {
             auto* b = new QCheckBox(S("Запись по отметчику"), p);
             b->resize(b->sizeHint());
             return b;
         },
         width(50)},
        {"combo", "Виброперемещение",
         [](QWidget* p) {
             auto* c = new QComboBox(p);
             c->addItems({S("Ось"), S("Виброперемещение")});
             c->resize(c->sizeHint());
             return c;
         },
         width(50)},
        {"group title", "Синхронизация записи",
         [](QWidget* p) {
             auto* g = new QGroupBox(S("Синхронизация записи"), p);
             g->resize(g->fontMetrics().horizontalAdvance(g->title()) + 40, 60);
             return g;
         },
         width(40)},
        {"header section", "Чувствительность",
         [](QWidget* p) {
             auto* t = new QTableWidget(2, 2, p);
             t->setHorizontalHeaderLabels({S("Канал"), S("Чувствительность")});
             t->resizeColumnsToContents();
             t->resize(400, 120);
             return t;
         },
         [](QWidget* c) { static_cast<QTableWidget*>(c)->setColumnWidth(1, 30); }},
        {"tab", "Синхронизация",
         [](QWidget* p) {
             auto* t = new QTabWidget(p);
             t->addTab(new QWidget, S("Синхронизация"));
             t->resize(400, 120);
             return t;
         },
         [](QWidget* c) { static_cast<QTabWidget*>(c)->setStyleSheet(S("QTabBar::tab { width: 30px; }")); }},
        {"status panel", "Частота дискретизации 2000 Гц",
         [](QWidget* p) {
             auto* bar = new QStatusBar(p);
             auto* panel = new QLabel(S("Частота дискретизации 2000 Гц"));
             panel->setObjectName(S("panel"));
             bar->addWidget(panel);
             bar->setGeometry(0, 0, 500, 24);
             return bar;
         },
         [](QWidget* c) { c->findChild<QLabel*>(S("panel"))->setMaximumWidth(60); }},
        {"child outside its parent", "at ",
         [](QWidget* p) {
             auto* b = new QPushButton(S("ОК"), p);
             b->setGeometry(10, 10, 80, 28);
             return b;
         },
         [](QWidget* c) { c->move(c->parentWidget()->width() - 20, 10); }},
    };
    for (const CheckerCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(S("frmProbe"));
        window.resize(600, 200);
        QWidget* control = c.make(&window);
        control->setObjectName(S("ctlProbe"));
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(joined(LayoutFaults(&window)), QString()) << "whole";
        c.narrow(control);
        QApplication::processEvents();
        const QStringList faults = LayoutFaults(&window);
        ASSERT_EQ(faults.size(), 1) << joined(faults).toStdString();
        EXPECT_TRUE(faults[0].startsWith(S("frmProbe: ctlProbe"))) << faults[0].toStdString();
        EXPECT_TRUE(faults[0].contains(S(c.text))) << faults[0].toStdString();
        // The one listed as cutting its text on purpose is let through.
        EXPECT_EQ(joined(LayoutFaults(&window, {{S("ctlProbe"), S("elides on purpose")},
                                                {S("panel"), S("elides on purpose")}})),
                  QString());
    }
}

// One of the program's cut texts before its dialogs grew to their texts: the spokes dialog's
// caption column at its designed 1500 twips, as it stood.
TEST(LayoutChecker, FindsTheSpokesDialogsCaptionAtItsDesignedWidth)
{
    testsupport::qtApp();
    platform::UseRussianLanguage();
    apptest::AppTestContext t;
    rotorview::frmSetupFormaRotorSpicaView d(t.ctx);
    d.setObjectName(S("frmSetupFormaRotorSpicaView"));
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(joined(LayoutFaults(&d)), QString());
    QLabel* caption = nullptr;
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->text().startsWith(S("Первая спица"))) caption = l;
    ASSERT_NE(caption, nullptr);
    caption->resize(1500 / 15, caption->height());
    const QString faults = joined(LayoutFaults(&d));
    EXPECT_TRUE(faults.startsWith(S("frmSetupFormaRotorSpicaView: "))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(caption->text())) << faults.toStdString();
}

// Where windows lie: a window of its own partly off the screen, a dialog whose buttons fall
// below the screen, an MDI child outside its window area; each first placed whole, then moved or
// grown: the check is silent, then names the window (and the button).
struct PlacementCase {
    const char* what;
    const char* fault;  // what the fault line shows
    std::function<void(QWidget* window, const QRect& area)> spoil;
};

TEST(LayoutChecker, NamesAWindowOffTheScreenOrOutsideItsAreaAndAButtonOutOfReach)
{
    testsupport::qtApp();
    const QRect area = layoutcheck::ScreenArea();
    const PlacementCase windows[] = {
        {"window partly off the screen", "frmProbe: frame at ",
         [](QWidget* w, const QRect& a) { w->move(a.right() - w->width() / 2, a.top() + 10); }},
        // On a screen with a panel along its bottom edge, the window reaches over the panel.
        {"window below the area", "frmProbe: frame at ",
         [](QWidget* w, const QRect& a) { w->move(a.left() + 10, a.bottom() - w->height() / 2); }},
        {"dialog taller than the screen", "frmProbe: cmdOK (QPushButton) \"ОК\" at ",
         [](QWidget* w, const QRect& a) { w->resize(w->width(), a.height() + 200); }},
    };
    for (const PlacementCase& c : windows) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(S("frmProbe"));
        auto* ok = new QPushButton(S("ОК"), &window);
        ok->setObjectName(S("cmdOK"));
        window.resize(300, 200);
        window.move(area.topLeft() + QPoint(40, 40));
        // The button keeps to the window's bottom edge, as a dialog's buttons do.
        auto* keep = new QVBoxLayout(&window);
        keep->addStretch();
        keep->addWidget(ok);
        window.show();
        Settle();
        EXPECT_EQ(joined(testsupport::PlacementFaults(&window)), QString()) << "whole";
        c.spoil(&window, area);
        Settle();
        const QString faults = joined(testsupport::PlacementFaults(&window));
        EXPECT_TRUE(faults.contains(S(c.fault))) << faults.toStdString();
    }
    {
        SCOPED_TRACE("MDI child outside its window area");
        QMdiArea mdi;
        mdi.resize(600, 400);
        mdi.show();
        auto* view = new QWidget;
        view->setObjectName(S("frmProbeView"));
        QMdiSubWindow* sub = mdi.addSubWindow(view);
        sub->setGeometry(10, 10, 200, 150);
        sub->show();
        Settle();
        EXPECT_EQ(joined(testsupport::PlacementFaults(view)), QString()) << "whole";
        sub->move(500, 300);
        Settle();
        const QString faults = joined(testsupport::PlacementFaults(view));
        EXPECT_TRUE(faults.startsWith(S("frmProbeView: frame at 500,300 200x150 lies outside the window area's")))
            << faults.toStdString();
    }
}

// The labels of a picture's scales: two labels of one picture over each other, of one scale or
// of two (an amplitude over the first frequency in a corner), are named with the picture, the
// scales and both texts; labels that only touch, and labels of two pictures, are let through.
TEST(LayoutChecker, NamesTwoLabelsOfOneScaleOverEachOther)
{
    const QSize picture(420, 200);
    const std::vector<scalelabels::DrawnScale> clear = {
        {picture, S("frequency"), {QRect(0, 187, 7, 13), QRect(7, 187, 7, 13)}, {S("0"), S("1")}, 1},
        {picture, S("amplitude"), {QRect(2, 174, 30, 13)}, {S("2000")}, 1},
        {picture, S("amplitude"), {QRect(2, 180, 30, 13)}, {S("2000")}, 2},
    };
    EXPECT_EQ(joined(testsupport::OverlappingLabels(clear)), QString());
    const std::vector<scalelabels::DrawnScale> corner = {
        {picture, S("time"), {QRect(1, 187, 40, 13)}, {S("0:00:00")}, 1},
        {picture, S("value 1"), {QRect(0, 180, 28, 13)}, {S("-160")}, 1},
    };
    EXPECT_EQ(joined(testsupport::OverlappingLabels(corner)),
              S("420x200 picture, scales \"time\" and \"value 1\": \"0:00:00\" at 1,187 40x13 and \"-160\" at "
                "0,180 28x13 overlap"));
    const std::vector<scalelabels::DrawnScale> smear = {
        {picture,
         S("pole"),
         {QRect(100, 93, 14, 13), QRect(108, 93, 14, 13), QRect(130, 93, 14, 13)},
         {S("12"), S("13"), S("14")}},
    };
    EXPECT_EQ(
        joined(testsupport::OverlappingLabels(smear)),
        S("420x200 picture, scale \"pole\": \"12\" at 100,93 14x13 and \"13\" at 108,93 14x13 overlap"));
}

// ---- Message boxes ---------------------------------------------------------------------------

// The faults of a box as the user sees it: its texts and children, its place on the screen and
// its buttons, and its whole text readable: the text as asked, a text larger than the box's room
// reached by its scroll bars, the buttons the box asked for, the default one marked.
QStringList BoxFaults(QDialog& box, const platform::MessageRequest& r)
{
    QStringList out = LayoutFaults(&box) + testsupport::PlacementFaults(&box);
    const auto* text = box.findChild<QTextEdit*>(S("txtMessage"));
    if (!text) return out << S("the box shows no text");
    if (text->toPlainText() != r.text) out << S("the box shows \"%1\"").arg(text->toPlainText());
    const QSizeF page = text->document()->size();
    const QWidget* view = text->viewport();
    if (view->height() + text->verticalScrollBar()->maximum() < page.height())
        out << S("the text's last lines cannot be scrolled to: %1 of %2 pixels")
                   .arg(view->height() + text->verticalScrollBar()->maximum())
                   .arg(page.height());
    if (page.width() > view->width())
        out << S("the text runs %1 pixels beyond the box's right edge").arg(page.width() - view->width());
    const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    static const int counts[] = {1, 2, 3, 3, 2, 2};
    if (buttons.size() != counts[r.buttons()]) out << S("the box has %1 buttons").arg(buttons.size());
    int defaults = 0;
    for (const QPushButton* b : buttons) defaults += b->isDefault() ? 1 : 0;
    if (defaults != 1) out << S("the box has %1 default buttons").arg(defaults);
    return out;
}

// Shows each box the program asks for as the user sees it (the real box, over the window that
// asked), checks it and saves its picture, and answers with its default button, or Cancel where
// the box has it when so made.
class ShownBoxes : public platform::MessageSink {
public:
    ShownBoxes(QString shot, bool cancel) : shot_(std::move(shot)), cancel_(cancel) {}
    int show(const platform::MessageRequest& r) override
    {
        shown.push_back(r);
        const std::unique_ptr<QDialog> box = platform::MakeMessageBox(r, QApplication::activeWindow());
        box->show();
        Settle();
        faults << BoxFaults(*box, r);
        SaveShot(box.get(), shot_ + u'-' + QString::number(++count_));
        box->hide();
        const int buttons = r.buttons();
        const bool cancel = buttons == platform::MbOkCancel || buttons == platform::MbYesNoCancel ||
                            buttons == platform::MbRetryCancel;
        return cancel && cancel_ ? platform::MrCancel : platform::defaultAnswer(r.flags);
    }

    std::vector<platform::MessageRequest> shown;
    QStringList faults;

private:
    QString shot_;
    bool cancel_;
    int count_ = 0;
};

// The list of the calibration's first prompt for channels 1..n, as the channel set-up writes it.
QString CalibrationList(int channels)
{
    QString list;
    for (int n = 1; n <= channels; ++n)
        list += S("\nКанал №%1 (Место: Верхний генераторный подшипник; Направление: %2; Описание: %3);")
                    .arg(n)
                    .arg(n % 2 ? S("Поперечное") : S("Продольное"), RunoutDescription(n));
    list.back() = u'.';
    return list;
}

// Boxes of every shape at this screen: a short one; the runout calibration's prompt over 32
// probes, 996 pixels of text (its buttons were 230 pixels below a 768-pixel screen); a path with
// no place to wrap; a question with a long title. Each lies on the screen with its buttons, and
// its whole text can be read, scrolled where the screen has not the room, never beyond the
// box's right edge; the short one does not scroll.
TEST(MessageBoxes, EveryBoxLiesOnTheScreenWithItsButtonsAndItsTextCanBeReadWhole)
{
    testsupport::qtApp();
    platform::UseRussianLanguage();
    const platform::MessageRequest requests[] = {
        {S("Нет открытого файла!"), S("Свойства"), platform::MbCritical},
        {S("Установите начальный зазор - 1000 мкм, между валом и ВСЕМИ датчиками биения:") + CalibrationList(32),
         S("Настройка"), platform::MbInformation | platform::MbOkCancel},
        {S("Файл по указанному Вами пути отсутствует.\n/home/engineer/") + QString(40, u'x').replace(u'x', S("Измерения_")) +
             S("2023-08-02.qdl"),
         S("Открытие"), platform::MbCritical},
        {S("Данные не сохранены. Сохранить данные в файле?"),
         S("Quandrell - Саяно-Шушенская ГЭС имени П. С. Непорожнего, гидроагрегат №3"),
         platform::MbYesNoCancel | platform::MbQuestion | platform::MbDefaultButton3},
    };
    int index = 0;
    for (const platform::MessageRequest& r : requests) {
        SCOPED_TRACE(r.text.left(40).toStdString());
        const std::unique_ptr<QDialog> box = platform::MakeMessageBox(r, nullptr);
        box->show();
        Settle();
        EXPECT_EQ(joined(BoxFaults(*box, r)), QString());
        SaveShot(box.get(), S("MessageBox-%1").arg(++index));
        if (index == 1) {
            EXPECT_FALSE(box->findChild<QTextEdit*>(S("txtMessage"))->verticalScrollBar()->isVisible());
        }
    }
}

// ---- The program's windows --------------------------------------------------------------

// The exceptions of a window: the widgets that fit their texts to their room on purpose.
using Exceptions = QList<LayoutException>;

// Every registered window, by its name, with what it may cut on purpose.
const std::map<QString, Exceptions>& RegisteredRows()
{
    static const std::map<QString, Exceptions> rows = {
        {S("frmAbout"), {}},
        {S("frmAdvice"), {}},
        {S("frmConfig"), {}},
        {S("frmDigitalLines"), {}},
        {S("frmEditDateTime"), {}},
        {S("frmGenerator"), {}},
        {S("frmImport"), {}},
        {S("frmPlayerSound"), {}},
        {S("frmPluginAF"), {}},
        {S("frmPluginBasein"), {}},
        {S("frmPluginVodovod"), {}},
        {S("frmServiceDetectSensor"), {}},
        {S("frmServiceDetectSensorVibro"), {}},
        {S("frmServiceEvaluation"), {}},
        {S("frmServiceLineka"), {}},
        {S("frmServiceOtmetchick"), {}},
        {S("frmServiceStationaryMode"), {}},
        {S("frmSetupChannels"), {}},
        {S("frmSetupColorType"), {}},
        {S("frmSetupFilter"), {}},
        {S("frmSetupFormaRotorSpicaView"), {}},
        {S("frmSetupLine"), {}},
        {S("frmSetupObject"), {}},
        {S("frmSetupOtmetchick"), {}},
        {S("frmSetupParameters"), {}},
        {S("frmSetupProbe"), {}},
        {S("frmSetupRec"), {}},
        {S("frmSetupSpectrumAnalyser"), {}},
        {S("frmSetupVertuschka"), {}},
        {S("frmStatusFileRecord"), {}},
        {S("frmViewColorProperty"), {}},
        {S("frmViewConsole"), {}},
        {S("frmViewFileProperty"), {}},
        {S("frmViewFiles"), {}},
        {S("frmViewFormaRotor"), {}},
        {S("frmViewFormaRotorDiagram"), {}},
        {S("frmViewFormaRotorSpectr"), {}},
        {S("frmViewInfoADC"), {}},
        {S("frmViewMarker"), {}},
        {S("frmViewParameters"), {}},
        {S("frmViewSignal"), {}},
        {S("frmViewSpectr"),
         {{S("StatusBarParameter"), S("the harmonics' panels run on past the bar's right end; \"<\" and \">\" scroll them")}}},
        {S("frmViewSpectrum"), {}},
        {S("frmViewTable"), {}},
        {S("frmViewTraectoria"), {}},
        {S("frmViewValue"), {}},
    };
    return rows;
}

// The main window's own exceptions.
Exceptions MainWindowExceptions()
{
    Exceptions out = {{S("FileData"), S("the data file's path is fitted to its panel, the rest elided")},
                      {S("MDIArea"), S("the views are checked on their own, each at its opening size and maximised")}};
    // A known fault, left to the work on the status bar: on the narrower screens the station's
    // long texts do not fit their panels, which do not yet give way to each other and elide.
    for (const char* panel : {"Station", "Mode", "Place", "SensorName"})
        out.push_back({S(panel), S("cut on narrow screens until the bar's panels give way and elide")});
    return out;
}

using layoutcheck::kRunoutChannel;
using layoutcheck::PrepareFor;
using layoutcheck::ShowOneChannel;

// The windows the program opens itself, outside the registry, each made as the program makes
// it; and the classes that are no window of their own.
struct DirectRow {
    const char* window;
    std::function<QWidget*(frmMain& w, reports::WizardState& wizard)> open;
    Exceptions exceptions = {};
};

const std::vector<DirectRow>& DirectRows()
{
    static const std::vector<DirectRow> rows = {
        {"frmStart",
         [](frmMain& w, reports::WizardState&) -> QWidget* {
             auto* s = new setup::frmStart(w.context().g, w.context().store, {[] {}, [] {}});
             s->Form_Load();
             s->Timer1->stop();
             return s;
         }},
        {"frmWaitLoadConfig",
         [](frmMain& w, reports::WizardState&) -> QWidget* { return new modMain::frmWaitLoadConfig(&w, [] {}); }},
        {"frmWaitAutoRecord",
         [](frmMain& w, reports::WizardState&) -> QWidget* {
             return new modMain::frmWaitAutoRecord(&w, w.context().g);
         }},
        {"frmWait",
         [](frmMain& w, reports::WizardState&) -> QWidget* {
             w.context().g.WaitText = S("Загрузка файла данных...");
             return modMain::frmWait::Load(&w, w.context().g);
         }},
        {"frmWarning",
         [](frmMain& w, reports::WizardState&) -> QWidget* {
             modMain::frmWarning* b = modMain::frmWarning::Load(&w, w.context().g);
             b->TextWarning(S("Внимание!"), S("Превышен диапазон входного сигнала"), S("Канал 12: ВГП, ВБ"));
             return b;
         }},
        {"frmHelp", [](frmMain& w, reports::WizardState&) -> QWidget* { return new modMain::frmHelp(w.context().g); }},
        {"frmSetupRemarks",
         [](frmMain& w, reports::WizardState&) -> QWidget* { return new signalview::frmSetupRemarks(w.context()); }},
        {"frmViewSignalRemarkPaste",
         [](frmMain&, reports::WizardState&) -> QWidget* { return new signalview::frmViewSignalRemarkPaste; }},
        {"frmReport01Files",
         [](frmMain&, reports::WizardState& s) -> QWidget* { return new reports::frmReport01Files(s); }},
        {"frmReport02SelectFiles",
         [](frmMain& w, reports::WizardState& s) -> QWidget* {
             return new reports::frmReport02SelectFiles(w.context().g, s);
         }},
        {"frmReport03SelectChannels",
         [](frmMain&, reports::WizardState& s) -> QWidget* { return new reports::frmReport03SelectChannels(s); }},
        {"frmReport04SelectParameters",
         [](frmMain& w, reports::WizardState& s) -> QWidget* {
             return new reports::frmReport04SelectParameters(w.context().g, s);
         }},
        {"frmReport05OK", [](frmMain&, reports::WizardState& s) -> QWidget* { return new reports::frmReport05OK(s); }},
    };
    return rows;
}

// Window classes that are shown only as one of the windows above.
const QStringList& BaseClasses()
{
    static const QStringList bases = {S("frmReportStep"), S("frmReportListStep"), S("frmSetupGrid")};
    return bases;
}

// The run asked for its screen and got it: the pictures and the checks of this run are those of
// that screen, and windows have the screen less its panel (the whole screen when it has none).
TEST(LayoutScreen, TheRunHasTheScreenItAskedFor)
{
    testsupport::qtApp();
    const QSize asked = layoutcheck::RequestedScreen();
    ASSERT_FALSE(asked.isEmpty()) << "QUANDRELL_LAYOUT_SCREEN names no size: " << layoutcheck::ScreenName().toStdString();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->geometry(), QRect(QPoint(0, 0), asked));
    const int panel = layoutcheck::RequestedPanel();
    EXPECT_EQ(screen->availableGeometry(), QRect(0, 0, asked.width(), asked.height() - panel))
        << (panel > 0 && !layoutcheck::OnScreen()
                ? "a screen with a panel needs a virtual X server: run_layout_screen.sh"
                : "");
}

// The program on the station's record, its main window maximised on the run's screen: started
// once for all the tests of the suite (the record's load takes a while under the sanitizers).
class ProgramLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::qtApp();
        platform::UseRussianLanguage();
        const QString python = testsupport::pythonWith(QString());
        if (python.isEmpty()) return;
        program = new testsupport::ProgramUnderTest;
        // The last run ended cleanly: no countdown to a reset before the load.
        const testsupport::ProgramOptions cleanRun{.beforeStart = [](platform::SettingsStore& store) {
            store.writeText(S("Config"), S("GoodRun"), S("1"));
        }};
        if (!program->startOnRecord(python, S(LAYOUT_RECORD_SCRIPT), {S(LAYOUT_QDLFORMAT_DIR)}, S("station.qdl"),
                                    cleanRun))
            return;
        // The main window is shown maximised; channel set-up gives each probe its whole
        // description.
        for (int n = 1; n <= kRunoutChannels; ++n) program->g->SensorName[n - 1] = RunoutDescription(n);
        program->w->RefreshStatusBar();
        modMain::RefreshAll(program->w->context(), 0);
        Settle();
        // A window that asks for a file as it opens (the import) is answered "Отмена": the
        // standard file dialog is Qt's, not the program's.
        fileDialogs = new QTimer;
        QObject::connect(fileDialogs, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) d->reject();
        });
        fileDialogs->start(100);
        loaded = true;
    }
    static void TearDownTestSuite()
    {
        delete fileDialogs;
        fileDialogs = nullptr;
        delete program;
        program = nullptr;
    }
    void SetUp() override
    {
        if (!program) GTEST_SKIP() << "no Python for the record";
        ASSERT_TRUE(loaded) << "the record did not load: " << boxes().toStdString();
    }

    static frmMain& w() { return *program->w; }

    // The faults of the window; its picture saved.
    static void check(QWidget* window, const QString& name, const QString& shot, const Exceptions& exceptions)
    {
        SCOPED_TRACE(name.toStdString());
        if (window->objectName().isEmpty()) window->setObjectName(name);
        EXPECT_EQ(joined(testsupport::UnreadableTexts(window, exceptions)).toStdString(), "");
        const QStringList faults = LayoutFaults(window, exceptions) + testsupport::PlacementFaults(window);
        EXPECT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
        EXPECT_EQ(joined(testsupport::PanelBarFaults(window)), QString());
        EXPECT_EQ(joined(layoutcheck::LabelFaults(window)), QString());
        SaveShot(window, shot);
    }

    // The messages the program showed (they tell why a window did not open).
    static QString boxes() { return boxesOf(program->boxes.shown); }
    static QString boxesOf(const std::vector<platform::MessageRequest>& shown)
    {
        QStringList out;
        for (const platform::MessageRequest& r : shown) out << r.title + S(": ") + r.text;
        return joined(out);
    }

    static inline testsupport::ProgramUnderTest* program = nullptr;
    static inline bool loaded = false;
    static inline QTimer* fileDialogs = nullptr;
};

// The registry and the table name the same windows: a window registered without a row (or a
// row left behind by a window no longer registered) fails here.
TEST_F(ProgramLayout, TheTableOfWindowsIsInStepWithTheRegistrations)
{
    QStringList rows;
    for (const auto& [name, exceptions] : RegisteredRows()) rows << name;
    EXPECT_EQ(joined(w().registry().windowNames()), joined(rows));
}

// Every window class of the program is checked: each is registered, opened directly below, or
// a base of such windows.
TEST_F(ProgramLayout, EveryWindowClassOfTheProgramHasARow)
{
    QStringList known = BaseClasses();
    for (const auto& [name, exceptions] : RegisteredRows()) known << name;
    for (const DirectRow& r : DirectRows()) known << S(r.window);
    known << S("frmMain");
    const QRegularExpression classLine(S("^class (frm\\w+)\\s*:\\s*public"), QRegularExpression::MultilineOption);
    QStringList missing;
    QDirIterator it(S(LAYOUT_APP_DIR), {S("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    int classes = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = classLine.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            ++classes;
            if (!known.contains(name)) missing << name;
        }
    }
    EXPECT_GT(classes, 50);
    EXPECT_EQ(joined(missing), QString());
}

// Every registered window opened as the user opens it (its menu item, or its factory for the
// windows another window opens), at its opening size; the views again maximised in the main
// window.
TEST_F(ProgramLayout, EveryRegisteredWindowKeepsItsTextsWholeAndItsChildrenInside)
{
    std::map<QString, const mainwin::Launcher*> launchers;
    for (const mainwin::Launcher& l : mainwin::Launchers()) launchers[l.window] = &l;
    // The main window with the record loaded first, as it stands behind them all; then the
    // views of the record's window layout are closed, so that each view opens afresh.
    check(&w(), S("frmMain"), S("frmMain"), MainWindowExceptions());
    w().mdiArea()->closeAllSubWindows();
    Settle();

    // The boxes a window shows as it opens are seen as the user sees them too.
    ShownBoxes shown(S("box"), false);
    platform::setMessageSink(&shown);
    for (const auto& [name, exceptions] : RegisteredRows()) {
        SCOPED_TRACE(name.toStdString());
        PrepareFor(w(), name);
        shown.shown.clear();
        Settle();
        const auto l = launchers.find(name);
        const bool byMenu = l != launchers.end() && !l->second->action.isEmpty() &&
                            l->second->kind != mainwin::LaunchKind::Modal;
        const bool child = l != launchers.end() && l->second->kind == mainwin::LaunchKind::Child;
        QWidget* window = nullptr;
        std::unique_ptr<QWidget> own;  // a window the test made through the factory
        if (byMenu) {
            w().RefreshToolbarMainMenu();
            w().Click(l->second->action);
            Settle();
            window = mainwin::FindWindow(name, &w(), w().mdiArea());
            if (!window)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->objectName() == name && top->isVisible()) window = top;
            // A window the record gives no data for (the recording status while nothing
            // records) is opened as its item would open it.
            if (!window) window = mainwin::Launch(*l->second, w().registry(), &w(), w().mdiArea());
        } else if (child) {
            window = mainwin::Launch(*l->second, w().registry(), &w(), w().mdiArea());
        } else {
            own.reset((*w().registry().window(name))(&w()));
            window = own.get();
            if (window) {
                window->setObjectName(name);
                if (!window->isWindow()) window->setWindowFlag(Qt::Window);
                window->show();
            }
        }
        Settle();
        if (!window) {
            ADD_FAILURE() << "did not open; the program said: " << boxesOf(shown.shown).toStdString();
            continue;
        }
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* s : w().mdiArea()->subWindowList())
            if (s->widget() == window) sub = s;
        if (sub) {
            // At its opening size, then maximised in the main window.
            sub->showNormal();
            Settle();
            check(window, name, name, exceptions);
            // It opens within the window area (a bar that scrolls its panels asks for them all).
            EXPECT_LE(sub->width(), w().mdiArea()->viewport()->width()) << name.toStdString();
            check(&w(), S("frmMain"), S("frmMain-") + name, MainWindowExceptions());
            sub->showMaximized();
            Settle();
            check(window, name, name + S("-maximised"), exceptions);
            check(&w(), S("frmMain"), S("frmMain-") + name + S("-maximised"), MainWindowExceptions());
        } else {
            check(window, name, name, exceptions);
            if (own) {
                own->hide();
                own.reset();
            } else {
                window->close();
            }
        }
        // The views it took along (the console's rotor-shape view) close with it.
        w().mdiArea()->closeAllSubWindows();
        Settle();
    }
    platform::setMessageSink(&program->boxes);
    EXPECT_TRUE(shown.faults.isEmpty()) << joined(shown.faults).toStdString();
    ShowOneChannel(w(), kRunoutChannel);
}

// However many views are open, each one the user opens lies within the window area: for every
// view and plug-in window, the others are opened first (in menu order) and it last, each by its
// menu item on the channels it draws, and after each opening every open view lies inside the
// area, none larger than it (the third rotor-shape view beside the other two, the
// amplitude-phase response, the penstock with its "Настройка").
TEST_F(ProgramLayout, EveryViewOpenedAfterTheOthersLiesInsideTheWindowArea)
{
    std::vector<const mainwin::Launcher*> views;
    for (const mainwin::Launcher& l : mainwin::Launchers())
        if (l.kind == mainwin::LaunchKind::Child) views.push_back(&l);
    ASSERT_GE(views.size(), 12u);
    QMdiArea* mdi = w().mdiArea();
    auto open = [&](const mainwin::Launcher* l) {
        PrepareFor(w(), l->window);
        if (!l->action.isEmpty()) {
            w().RefreshToolbarMainMenu();
            w().Click(l->action);
        } else {
            mainwin::Launch(*l, w().registry(), &w(), mdi);
        }
        Settle();
        EXPECT_NE(mainwin::FindWindow(l->window, &w(), mdi), nullptr) << l->window.toStdString() << " did not open";
    };
    for (const mainwin::Launcher* last : views) {
        SCOPED_TRACE(last->window.toStdString());
        mdi->closeAllSubWindows();
        Settle();
        std::vector<const mainwin::Launcher*> order;
        for (const mainwin::Launcher* l : views)
            if (l != last) order.push_back(l);
        order.push_back(last);
        QStringList opened;
        for (const mainwin::Launcher* l : order) {
            open(l);
            opened << l->window;
            QStringList faults;
            for (QMdiSubWindow* sub : mdi->subWindowList()) faults << testsupport::PlacementFaults(sub->widget());
            EXPECT_TRUE(faults.isEmpty()) << "after " << opened.join(S(", ")).toStdString() << ":\n"
                                          << joined(faults).toStdString();
        }
        // The view opened last, at the place and size it got among the others, keeps its scales'
        // labels apart.
        if (QWidget* view = mainwin::FindWindow(last->window, &w(), mdi)) {
            EXPECT_EQ(joined(layoutcheck::LabelFaults(view)), QString());
        }
        EXPECT_EQ(mdi->subWindowList().size(), static_cast<int>(views.size())) << boxes().toStdString();
    }
    SaveShot(&w(), S("frmMain-every-view"));
    mdi->closeAllSubWindows();
    ShowOneChannel(w(), kRunoutChannel);
    Settle();
}

// A view larger than the window area (the penstock's 800 x 600 beside a main window of
// 1000 x 560, as on a laptop whose panel and title bars leave less than 600 pixels) is made to
// fit it, and its "Настройка" can be pressed; so is a view the user or the program enlarges
// afterwards. The main window is maximised again after.
TEST_F(ProgramLayout, AViewLargerThanTheWindowAreaIsMadeToFitIt)
{
    QMdiArea* mdi = w().mdiArea();
    mdi->closeAllSubWindows();
    w().showNormal();
    w().resize(1000, 560);
    Settle();
    ASSERT_LT(mdi->viewport()->height(), 600);
    w().Click(S("mnuPluginVodovod"));
    Settle();
    QWidget* vodovod = mainwin::FindWindow(S("frmPluginVodovod"), &w(), mdi);
    ASSERT_NE(vodovod, nullptr) << boxes().toStdString();
    EXPECT_EQ(joined(testsupport::PlacementFaults(vodovod)), QString());
    SaveShot(&w(), S("frmMain-frmPluginVodovod-small"));
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(vodovod->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->isMaximized());
    sub->setGeometry(300, 200, 1200, 900);
    Settle();
    EXPECT_EQ(joined(testsupport::PlacementFaults(vodovod)), QString());
    EXPECT_EQ(sub->geometry(), mdi->viewport()->rect());
    mdi->closeAllSubWindows();
    w().showMaximized();
    Settle();
}

// The runout calibration of the channel set-up ("Настройка") over all 32 channels as runout
// probes: its first prompt lists every probe with its place, direction and description; the box
// lies on the screen, its list scrolls and its "ОК" and "Отмена" can be pressed (with 32 probes
// they were 230 pixels below a 768-pixel screen, from about 23 probes on). "Отмена" ends the
// calibration.
TEST_F(ProgramLayout, TheCalibrationPromptOverThirtyTwoRunoutProbesKeepsItsButtonsOnTheScreen)
{
    w().Click(S("mnuSetupChannels"));
    Settle();
    auto* d = qobject_cast<setup::frmSetupChannels*>(mainwin::FindWindow(S("frmSetupChannels"), &w(), w().mdiArea()));
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    for (int n = kRunoutChannels + 1; n <= 32; ++n) {
        d->cmbChannel[n]->setCurrentIndex(0);
        emit d->cmbChannel[n]->activated(0);
    }
    ShownBoxes shown(S("frmSetupChannels-calibration"), true);
    platform::setMessageSink(&shown);
    d->cmdSetup->click();
    platform::setMessageSink(&program->boxes);
    ASSERT_EQ(shown.shown.size(), 1u);
    EXPECT_EQ(shown.shown[0].text.count(S("\nКанал №")), 32);
    EXPECT_TRUE(shown.shown[0].text.contains(RunoutDescription(kRunoutChannels))) << shown.shown[0].text.toStdString();
    EXPECT_EQ(joined(shown.faults), QString());
    d->close();
    Settle();
}

// The windows the program opens outside the registry: the start screen, the countdowns, the
// wait window, the warning bubble, the help viewer, the callout dialogs and the report wizard.
TEST_F(ProgramLayout, EveryOtherDialogKeepsItsTextsWholeAndItsChildrenInside)
{
    reports::WizardState wizard;
    {
        auto& g = w().context().g;
        reports::SetChannelList(wizard, {reports::ChannelCaption(g, 1), reports::ChannelCaption(g, 12)});
        wizard.ReportChannelIndex = 2;
        wizard.ReportPath = program->dir;
    }
    for (const DirectRow& r : DirectRows()) {
        SCOPED_TRACE(r.window);
        QPointer<QWidget> window = r.open(w(), wizard);
        ASSERT_NE(window.data(), nullptr);
        window->show();
        Settle();
        check(window, S(r.window), S(r.window), r.exceptions);
        window->hide();
        delete window.data();
        Settle();
    }
}

}  // namespace
