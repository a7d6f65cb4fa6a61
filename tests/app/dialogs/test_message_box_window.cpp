// The message box as the program shows it, over its active window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "QtTestApp.h"
#include "ui/MessageBox.h"

using namespace platform;

// The program's sink shows the box over the active window and waits. The box answers with the
// button pressed; when the window it opened over is closed and deleted while the box waits (the
// box with it), the box answers as if closed, and nothing is deleted twice.
TEST(MessageBox, AShownBoxAnswersEvenWhenItsWindowGoesWhileItWaits)
{
    testsupport::qtApp();
    for (const bool windowGoes : {false, true}) {
        SCOPED_TRACE(windowGoes ? "window deleted" : "button pressed");
        QPointer<QWidget> window = new QWidget;
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), window.data());

        QPointer<QDialog> seen;
        bool overWindow = false;
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!seen) return;
            overWindow = seen->parentWidget() == window.data();
            if (windowGoes) {
                delete window.data();
            } else if (auto* buttons = seen->findChild<QDialogButtonBox*>()) {
                buttons->button(QDialogButtonBox::No)->click();
            }
        });
        WidgetMessageSink sink;
        const int answer = sink.show({QStringLiteral("Сохранить изменения?"), QStringLiteral("Выход"),
                                      MbYesNoCancel | MbQuestion});
        EXPECT_EQ(answer, windowGoes ? MrCancel : MrNo);
        EXPECT_TRUE(overWindow);
        EXPECT_TRUE(seen.isNull());  // gone once answered
        delete window.data();
    }
}
