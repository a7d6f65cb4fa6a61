// The eleven window layouts: the windows each opens and their order, the active window, the
// tiles with the active window first, the third window beside the tiles in layouts 2 and 3 (no
// window covers another), the marks, the stored key, and a layout chosen again with the
// program's own views.
#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "MainWindowFixture.h"
#include "Modules.h"
#include "Names.h"
#include "QtPrinters.h"
#include "mainwin/MenuTable.h"
#include "mainwin/WindowLayouts.h"

using namespace mainwintest;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QString styleItem(int k)
{
    return mainwin::IndexedName(S("mnuViewStyle"), k);
}

class LayoutTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerEverything();
        mainwin::RegisterWindowLayouts(w->registry(), w->context(), w.get(), w->mdiArea(), w->menus());
        w->UpdateAvailability();
        w->resize(900, 700);
        w->show();
    }
    // The open children, oldest first, by window name.
    QStringList openWindows() const
    {
        QStringList out;
        for (QMdiSubWindow* s : w->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            out << s->widget()->objectName();
        return out;
    }
    QMdiSubWindow* child(const QString& window) const
    {
        for (QMdiSubWindow* s : w->mdiArea()->subWindowList())
            if (s->widget()->objectName() == window) return s;
        return nullptr;
    }
};

}  // namespace

TEST_F(LayoutTest, EachLayoutOpensItsWindowsInOrderAndArrangesThemActiveFirst)
{
    using A = mainwin::LayoutArrangement;
    namespace n = names;
    struct Case {
        QStringList windows;  // in opening order; the last one active
        A arrangement;
        QString over;
    };
    const Case cases[mainwin::ViewStyleN] = {
        {{n::frmViewSignal}, A::Maximised, {}},
        {{n::frmViewSpectr, n::frmViewSignal}, A::Horizontal, {}},
        {{n::frmViewSpectr, n::frmViewSignal}, A::Horizontal, n::frmViewSpectrum},
        {{n::frmViewSpectr, n::frmViewSignal}, A::Horizontal, n::frmViewTraectoria},
        {{n::frmViewFormaRotor}, A::Maximised, {}},
        {{n::frmViewFormaRotorDiagram, n::frmViewFormaRotor}, A::Vertical, {}},
        {{n::frmViewSignal, n::frmViewFormaRotor}, A::Vertical, {}},
        {{n::frmViewParameters}, A::Maximised, {}},
        {{n::frmViewSignal, n::frmViewParameters}, A::Vertical, {}},
        {{n::frmViewSignal, n::frmViewTable}, A::Vertical, {}},
        {{n::frmPluginAF, n::frmViewSignal}, A::Horizontal, {}},
    };
    const QRect area = w->mdiArea()->viewport()->rect();
    ASSERT_GT(area.width(), 300);
    // Every layout after every other: a layout closes what the one before opened.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 0, 3}) {
        SCOPED_TRACE("layout " + std::to_string(k));
        const Case& c = cases[k];
        w->Click(styleItem(k));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g->ViewStyle, k);
        EXPECT_EQ(store->readText(S("Config"), S("ViewStyle")), QString::number(k));
        for (int j = 0; j < mainwin::ViewStyleN; ++j)
            EXPECT_EQ(w->menus().isChecked(styleItem(j)), j == k) << j;

        QStringList opened = c.windows;
        if (!c.over.isEmpty()) opened << c.over;
        ASSERT_EQ(openWindows(), opened);
        ASSERT_NE(w->mdiArea()->currentSubWindow(), nullptr);
        EXPECT_EQ(w->mdiArea()->currentSubWindow()->widget()->objectName(), opened.last());

        QMdiSubWindow* active = child(c.windows.last());
        QMdiSubWindow* other = c.windows.size() > 1 ? child(c.windows.first()) : nullptr;
        // Layouts 2 and 3: the tiles in the left third, the third window in the rest.
        const int tilesWidth = c.over.isEmpty() ? area.width() : area.width() / 3;
        switch (c.arrangement) {
            case A::Maximised:
                EXPECT_TRUE(active->isMaximized());
                break;
            case A::Horizontal:
                // The active (last opened) window at the top, the other below, both as wide as
                // the tiles.
                EXPECT_EQ(active->geometry(), QRect(0, 0, tilesWidth, area.height() / 2));
                EXPECT_EQ(other->geometry(),
                          QRect(0, area.height() / 2, tilesWidth, area.height() - area.height() / 2));
                break;
            case A::Vertical:
                // The active window at the left, the other at the right, both full height.
                EXPECT_EQ(active->geometry(), QRect(0, 0, area.width() / 2, area.height()));
                EXPECT_EQ(other->geometry(),
                          QRect(area.width() / 2, 0, area.width() - area.width() / 2, area.height()));
                break;
        }
        if (!c.over.isEmpty()) {
            // Beside the tiles: the right two thirds, the whole height.
            EXPECT_EQ(child(c.over)->geometry(),
                      QRect(tilesWidth, 0, area.width() - tilesWidth, area.height()));
        }
        // No window covers another.
        const QList<QMdiSubWindow*> open = w->mdiArea()->subWindowList();
        for (QMdiSubWindow* a : open)
            for (QMdiSubWindow* b : open) {
                if (a == b || a->isMaximized()) continue;
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->widget()->objectName().toStdString() << " "
                    << b->widget()->objectName().toStdString();
            }
    }
}

TEST_F(LayoutTest, ElevenLayoutsOnTwelveKeysWithShiftF10Skipped)
{
    const char* keys[mainwin::ViewStyleN] = {"Shift+F1", "Shift+F2",  "Shift+F3", "Shift+F4",
                                             "Shift+F5", "Shift+F6",  "Shift+F7", "Shift+F8",
                                             "Shift+F9", "Shift+F11", "Shift+F12"};
    for (int k = 0; k < mainwin::ViewStyleN; ++k)
        EXPECT_EQ(w->menus().action(styleItem(k))->shortcut(), QKeySequence(S(keys[k]))) << k;
    EXPECT_EQ(w->menus().action(styleItem(11)), nullptr);
}

TEST_F(LayoutTest, TheActiveLayoutChosenAgainReopensItsWindowsAndABadStyleGivesTheDefault)
{
    w->Click(styleItem(9));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QPointer<QMdiSubWindow> table = child(names::frmViewTable);
    ASSERT_FALSE(table.isNull());
    w->Click(styleItem(9));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(table.isNull());  // closed and opened anew
    EXPECT_EQ(openWindows(), (QStringList{names::frmViewSignal, names::frmViewTable}));

    // A layout number from elsewhere (a data file) that names no layout: the default layout.
    g->ViewStyle = 12;
    (*w->registry().command(names::SetViewStyle))(-1);
    EXPECT_EQ(g->ViewStyle, mainwin::DefaultViewStyle);
    EXPECT_EQ(store->readText(S("Config"), S("ViewStyle")), S("1"));
    EXPECT_TRUE(w->menus().isChecked(styleItem(1)));
}

// With the program's own views: a layout chosen again closes the views and opens new ones in
// the same turn, and the new ones are the open ones (the old ones' later deletion changes no
// flag and leaves the recompute's view set alone).
TEST_F(MainWindowTest, ALayoutReopensTheProgramsOwnViews)
{
    modules::RegisterSignal(w->registry(), w->context());
    modules::RegisterAnalysis(w->registry(), w->context());
    mainwin::RegisterWindowLayouts(w->registry(), w->context(), w.get(), w->mdiArea(), w->menus());
    w->UpdateAvailability();
    w->resize(900, 700);
    w->show();
    for (int round = 0; round < 2; ++round) {
        w->Click(styleItem(2));
        EXPECT_TRUE(g->ViewSignalOpen && g->ViewSpectrOpen && g->ViewSpectrumOpen) << round;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(g->ViewSignalOpen && g->ViewSpectrOpen && g->ViewSpectrumOpen) << round;
        EXPECT_EQ(w->mdiArea()->subWindowList().size(), 3);
        for (modMain::ViewKind kind :
             {modMain::ViewKind::Signal, modMain::ViewKind::Spectr, modMain::ViewKind::Spectrum}) {
            modMain::IRefreshTarget* view = w->context().views.get(kind);
            ASSERT_NE(view, nullptr);
            bool found = false;
            for (QMdiSubWindow* s : w->mdiArea()->subWindowList())
                found = found || dynamic_cast<modMain::IRefreshTarget*>(s->widget()) == view;
            EXPECT_TRUE(found) << static_cast<int>(kind);
        }
    }
    w->Click(styleItem(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g->ViewSignalOpen);
    EXPECT_FALSE(g->ViewSpectrOpen || g->ViewSpectrumOpen);
    EXPECT_EQ(w->context().views.get(modMain::ViewKind::Spectr), nullptr);
}

// A layout's windows keep their shares of the area as the main window changes size (as when the
// window manager maximises it after the layout was applied), until the user moves one of them.
TEST_F(LayoutTest, TheWindowsKeepTheirSharesOfTheAreaUntilTheUserMovesOne)
{
    w->Click(styleItem(2));
    QCoreApplication::processEvents();
    auto third = [this] { return w->mdiArea()->viewport()->width() / 3.0; };
    w->resize(1300, 560);
    QCoreApplication::processEvents();
    const QRect area = w->mdiArea()->viewport()->rect();
    const QRect signal = child(names::frmViewSignal)->geometry();
    const QRect spectr = child(names::frmViewSpectr)->geometry();
    const QRect cascade = child(names::frmViewSpectrum)->geometry();
    EXPECT_EQ(signal.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(signal.width(), third(), 1.0);
    EXPECT_NEAR(signal.height(), area.height() / 2.0, 1.0);
    EXPECT_EQ(spectr.top(), signal.bottom() + 1);
    EXPECT_EQ(spectr.bottom(), area.bottom());
    EXPECT_EQ(cascade.left(), signal.right() + 1);
    EXPECT_EQ(cascade.right(), area.right());
    EXPECT_EQ(cascade.top(), 0);
    EXPECT_EQ(cascade.bottom(), area.bottom());

    // Moved by the user, the windows stay where they are.
    child(names::frmViewSpectr)->move(20, 20);
    w->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(child(names::frmViewSpectr)->pos(), QPoint(20, 20));
    EXPECT_EQ(child(names::frmViewSignal)->geometry(), signal);
    EXPECT_EQ(child(names::frmViewSpectrum)->geometry(), cascade);
}
