// The common dialogs as the main window opens them: each registered under its name, opened
// once as a window owned by the main window (a second request brings the same one forward),
// and gone with its open flag cleared when the user closes it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include "AppTestContext.h"
#include "Modules.h"
#include "Names.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "mainwin/Launchers.h"
#include "model/frmEditDateTime.h"

using namespace modMain;

TEST(CommonDialogs, EachOpensOnceOwnedByTheMainWindowAndGoesWhenClosed)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    mainwin::Registry registry;
    modules::RegisterModel(registry, t.ctx);
    QWidget mainWindow;
    struct Case {
        QString name;
        bool WindowOpenFlags::*flag;
        const char* closeButton;  // the button that closes it; none: the window's close box
    };
    const Case cases[] = {
        {names::frmEditDateTime, nullptr, "ОК"},
        {names::frmViewFiles, &WindowOpenFlags::ViewFilesOpen, nullptr},
        {names::frmAdvice, nullptr, "Закрыть"},
        {names::frmViewFileProperty, &WindowOpenFlags::ViewFilePropertyOpen, "Закрыть"},
        {names::frmAbout, nullptr, "Закрыть"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const mainwin::Launcher launcher{QString(), c.name, mainwin::LaunchKind::Owned, QString(), nullptr};
        QWidget* w = mainwin::Launch(launcher, registry, &mainWindow, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->parentWidget(), &mainWindow);
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        if (c.flag) {
            EXPECT_TRUE(t.g.*c.flag);
        }
        EXPECT_EQ(mainwin::Launch(launcher, registry, &mainWindow, nullptr), w);

        QPushButton* button = nullptr;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (c.closeButton && b->text() == QString::fromUtf8(c.closeButton)) button = b;
        if (c.closeButton) {
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(mainwin::FindWindow(c.name, &mainWindow, nullptr), nullptr);
        if (c.flag) {
            EXPECT_FALSE(t.g.*c.flag);
        }
    }
}
