// The service windows as the Service menu opens them: registered by the services module,
// shown once, owned by the main window, and gone when closed by their own button.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include "AppTestContext.h"
#include "Modules.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "mainwin/Launchers.h"

// Takes five Service menu items through one life cycle: look up the launcher, open the window,
// launch again, and close it by its own button. The registry has to be filled before the first
// launch, and each window must be gone before the next item is tried.
TEST(ServiceWindows, EachOpensOnceFromItsMenuItemAndGoesWhenClosed)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    mainwin::Registry registry;
    modules::RegisterServices(registry, t.ctx);
    QWidget mainWindow;
    const std::pair<const char*, const char*> cases[] = {
        {"mnuServiceEvaluation", "Закрыть"}, {"mnuServiceGenerator", "Закрыть"}, {"mnuServiceOtm", "Отмена"},
        {"mnuServiceDetectSensor", "Закрыть"}, {"mnuServiceDetectSensorIVP", "Закрыть"}};
    for (const auto& [item, closeText] : cases) {
        SCOPED_TRACE(item);
        const mainwin::Launcher* launcher = mainwin::LauncherForAction(QString::fromLatin1(item));
        ASSERT_NE(launcher, nullptr);
        QWidget* w = mainwin::Launch(*launcher, registry, &mainWindow, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->parentWidget(), &mainWindow);
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // A second launch hands back the same window instead of building another.
        EXPECT_EQ(mainwin::Launch(*launcher, registry, &mainWindow, nullptr), w);
        QPushButton* close = nullptr;
        // Buttons are found by caption because the windows share no common type here; one of them
        // closes with a different word.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(closeText)) close = b;
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        // Deferred deletions wait for an event loop, which is not running here, so they are
        // delivered by hand before the lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(mainwin::FindWindow(launcher->window, &mainWindow, nullptr), nullptr);
    }
}
