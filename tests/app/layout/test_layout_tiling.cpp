// The eleven window layouts and the main status bar on the run's screen (the station engineer's
// 1366 x 768 laptop, the larger 1600 x 1000 and 1920 x 1080, a 1280 x 720 laptop with a desktop
// panel: see LayoutScreen.h), with the layout check's 32-channel record as a station writes it
// (long places, directions, sensor descriptions, station and mode, in a deep folder), each
// layout's views on the channels they draw (the rotor shape on the coil, the amplitude-phase
// response on two probes): each layout's windows tile the window area, no window covers another
// or leaves it, every view keeps its texts whole or shortened with the mark "…" and the whole
// text in the tooltip and the labels of its scales apart (the signal and the spectrum in the
// third beside the cascade or the orbit too), and the main status bar keeps the file name of the
// record. A picture of every layout is saved for review
// (build/test/screenshots/layout/<screen>/tiling-*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>

#include "ClippedTexts.h"
#include "LayoutRecord.h"
#include "LayoutScreen.h"
#include "LayoutShots.h"
#include "OraclePython.h"
#include "PanelBarFaults.h"
#include "ProgramUnderTest.h"
#include "QtTestApp.h"
#include "ViewLabels.h"
#include "frmMain.h"
#include "mainwin/MenuTable.h"
#include "mainwin/StatusPanels.h"
#include "mainwin/WindowLayouts.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

// What the desktop's panel and the window's title bar take of the screen's height: the main
// window's own area is the rest.
constexpr int kDesktopRoom = 68;
constexpr int kTitleBar = 37;

// The record's place in a station's archive, folders and name as engineers keep them.
QString RecordPath()
{
    return S(
        "Измерения/Саяно-Шушенская ГЭС/Гидроагрегат 4/Биения 2024/"
        "2024-12-13 14-35-12 Номинальная нагрузка.qdl");
}

using testsupport::settle;

using layoutcheck::SaveShot;

// How the MDI children fail to tile the window area: one leaving it, two overlapping, or a gap
// (the area they cover, without overlaps, less than the whole).
QStringList TileFaults(const QMdiArea* mdi)
{
    QStringList out;
    const QRect area = mdi->viewport()->rect();
    const QList<QMdiSubWindow*> open = mdi->subWindowList();
    qint64 covered = 0;
    for (const QMdiSubWindow* a : open) {
        const QString name = a->widget()->objectName();
        if (!area.contains(a->geometry())) out << name + S(" leaves the window area");
        covered += static_cast<qint64>(a->width()) * a->height();
        for (const QMdiSubWindow* b : open)
            if (a != b && a->geometry().intersects(b->geometry()))
                out << name + S(" and ") + b->widget()->objectName() + S(" overlap");
    }
    if (covered != static_cast<qint64>(area.width()) * area.height())
        out << S("the windows cover %1 of the area's %2 pixels")
                   .arg(covered)
                   .arg(area.width() * area.height());
    return out;
}

// The program on the station's record, started once for the run's screen.
class TilingLayout : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString python = testsupport::pythonWith(QString());
        if (python.isEmpty()) return;
        program = new testsupport::ProgramUnderTest;
        loaded =
            program->startOnRecord(python, S(LAYOUT_RECORD_SCRIPT), {S(LAYOUT_QDLFORMAT_DIR)}, RecordPath());
        program->w->showNormal();
        settle();
        // The day's advice that opens with the program stands in front of the layouts' pictures.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmAdvice")) top->close();
        settle();
    }
    static void TearDownTestSuite()
    {
        delete program;
        program = nullptr;
    }
    void SetUp() override
    {
        if (!program) GTEST_SKIP() << "no Python for the record";
        ASSERT_TRUE(loaded) << "the record did not load";
        w().resize(screen().width(), screen().height() - kDesktopRoom);
        settle();
    }

    static frmMain& w() { return *program->w; }
    static QSize screen() { return layoutcheck::RequestedScreen(); }
    static QString size() { return layoutcheck::ScreenName(); }

    static inline testsupport::ProgramUnderTest* program = nullptr;
    static inline bool loaded = false;
};

// Each layout's windows share the window area out among them: every one lies within it, none
// covers another, together they cover it, also after the window manager has taken its title bar
// off the main window; each view keeps its texts whole or shortened with its mark, its children
// within it.
TEST_F(TilingLayout, EveryLayoutTilesTheWindowAreaAndItsViewsKeepTheirTextsReadable)
{
    QMdiArea* mdi = w().mdiArea();
    for (int k = 0; k < mainwin::ViewStyleN; ++k) {
        SCOPED_TRACE("layout " + std::to_string(k) + " at " + size().toStdString());
        const mainwin::WindowLayout& layout = mainwin::WindowLayouts()[static_cast<std::size_t>(k)];
        // The channels the layout's views draw: the coil for the rotor shape, two overlaid probes
        // for the amplitude-phase response, else one runout probe.
        layoutcheck::PrepareForLayout(w(), layout.windows);
        w().Click(mainwin::IndexedName(S("mnuViewStyle"), k));
        settle();
        const QList<QMdiSubWindow*> open = mdi->subWindowList();
        ASSERT_EQ(open.size(), layout.windows.size() + (layout.over.isEmpty() ? 0 : 1));
        EXPECT_EQ(joined(TileFaults(mdi)), QString());
        // Each view in its tile (the signal and the spectrum in the third of layouts 2 and 3)
        // keeps its texts and the labels of its scales readable.
        auto viewFaults = [&] {
            for (QMdiSubWindow* a : mdi->subWindowList()) {
                QWidget* view = a->widget();
                SCOPED_TRACE(view->objectName().toStdString() + " " + std::to_string(view->width()) + "x" +
                             std::to_string(view->height()));
                EXPECT_EQ(joined(testsupport::LayoutFaults(view)), QString());
                EXPECT_EQ(joined(testsupport::PanelBarFaults(view)), QString());
                EXPECT_EQ(joined(layoutcheck::LabelFaults(view)), QString());
            }
        };
        viewFaults();
        EXPECT_EQ(joined(testsupport::PanelBarFaults(&w())), QString());
        SaveShot(&w(), S("tiling-style%1").arg(k, 2, 10, QLatin1Char('0')));

        // The window manager maximises the main window after the layout was applied, taking a
        // title bar off its height: the windows keep tiling the smaller area.
        w().resize(screen().width(), screen().height() - kDesktopRoom - kTitleBar);
        settle();
        EXPECT_EQ(joined(TileFaults(mdi)), QString()) << "after the title bar";
        viewFaults();
        w().resize(screen().width(), screen().height() - kDesktopRoom);
        settle();
    }
    layoutcheck::ShowOneChannel(w(), layoutcheck::kRunoutChannel);
}

// The main status bar at each size, with every panel filled: the panels the user needs most stay
// (the active channel's place and direction, the record's file name), every text is whole or
// shortened with its mark, the path keeps its file name and never shrinks to a dash.
TEST_F(TilingLayout, TheMainStatusBarKeepsThePlaceAndTheFileNameAndElidesWithAMark)
{
    w().Click(mainwin::IndexedName(S("mnuViewStyle"), 0));
    w().SetStatusPanel(S("FreqRotor"), true, S("149,85 об/мин "));
    w().RefreshStatusBar();
    settle();
    mainwin::StatusPanels& panels = w().panels();
    signalview::PanelBar& bar = panels.bar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(joined(testsupport::PanelBarFaults(bar, S("frmMain/StatusPanels"))), QString());
    EXPECT_EQ(
        joined(testsupport::LayoutFaults(&w(), {{S("MDIArea"), S("the views are checked on their own")}})),
        QString());

    // Every panel the record fills is shown by the program.
    for (const QString& key : mainwin::StatusPanels::Keys()) {
        if (key == QLatin1String("Start")) continue;
        EXPECT_TRUE(panels.isShown(key)) << key.toStdString();
    }
    for (const char* key : {"Place", "Direction"}) {
        const signalview::BarPanel* p = panels.panel(S(key));
        EXPECT_FALSE(p->isLeftOut()) << key;
        EXPECT_FALSE(p->isElided()) << key << " \"" << p->shownText().toStdString() << "\"";
    }
    const signalview::BarPanel* file = panels.panel(S("FileData"));
    EXPECT_FALSE(file->isLeftOut());
    EXPECT_EQ(file->text(), program->dir + u'/' + RecordPath());
    EXPECT_TRUE(file->shownText().endsWith(S("/2024-12-13 14-35-12 Номинальная нагрузка.qdl")))
        << file->shownText().toStdString();
    // The panels end within the bar, the path's panel taking what the others leave.
    EXPECT_LE(file->geometry().right(), bar.width() - 1);
    SaveShot(w().statusBar(), S("tiling-statusbar"));
}

}  // namespace
