// Where windows open on a screen smaller than they were designed for: each lies within the
// screen's area with its frame and is no larger than it; a window whose contents cannot shrink
// that far keeps them whole in a scroll area that reaches all of them; a window the area can
// hold keeps its size. Then the rule the main window keeps for every window the program shows:
// a window shown partly outside the area is moved into it, one within it stays where it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "ClippedTexts.h"
#include "QtTestApp.h"
#include "model/WindowParts.h"
#include "model/WindowPlacement.h"

namespace {

QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

QRect area()
{
    return modMain::WindowArea(nullptr);
}

// A dialog as the calibrations build theirs: a table that takes what room there is, a row of
// buttons below it, fixed at a size taller than the area.
QDialog* tableDialog()
{
    auto* d = new QDialog;
    auto* layout = new QVBoxLayout(d);
    auto* table = new QTableWidget(25, 4, d);
    layout->addWidget(table, 1);
    auto* ok = new QPushButton(QStringLiteral("ОК"), d);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(ok);
    d->setFixedSize(400, area().height() + 40);
    return d;
}

// A dialog placed in twips: captions and buttons by hand down to below the area.
QDialog* placedDialog()
{
    auto* d = new QDialog;
    const int bottom = area().height() + 60;
    for (int y = 10; y < bottom - 40; y += 40) {
        auto* caption = new QLabel(QStringLiteral("Строка %1").arg(y), d);
        caption->setGeometry(10, y, 200, 24);
    }
    auto* ok = new QPushButton(QStringLiteral("ОК"), d);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(10, bottom - 34, 90, 28);
    d->setFixedSize(300, bottom);
    return d;
}

// A dialog whose layout cannot shrink: a column of captions, each its own line.
QDialog* columnDialog()
{
    auto* d = new QDialog;
    auto* layout = new QVBoxLayout(d);
    for (int i = 1; layout->totalMinimumSize().height() <= area().height() + 40; ++i)
        layout->addWidget(new QLabel(QStringLiteral("Канал №%1: Верхний генераторный подшипник").arg(i), d));
    auto* ok = new QPushButton(QStringLiteral("ОК"), d);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(ok);
    d->setFixedSize(layout->totalMinimumSize());
    return d;
}

// A window of text that may be resized, opened larger than the area (the module information).
QWidget* textWindow()
{
    auto* w = new QWidget(nullptr, Qt::Window);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QPlainTextEdit(QStringLiteral("Информация АЦП"), w));
    w->resize(area().width() + 100, area().height() + 20);
    return w;
}

struct PlacementCase {
    const char* what;
    std::function<QWidget*()> make;
    bool scrolls;  // its contents go into a scroll area
};

TEST(WindowPlacement, AWindowTallerThanTheAreaLiesWithinItItsContentsScrollingWhereTheyCannotShrink)
{
    testsupport::qtApp();
    const PlacementCase cases[] = {
        {"a fixed dialog whose table gives way", tableDialog, false},
        {"a fixed dialog placed by hand", placedDialog, true},
        {"a fixed dialog whose column cannot shrink", columnDialog, true},
        {"a window of text larger than the area", textWindow, false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QWidget> window(c.make());
        window->setObjectName(QStringLiteral("frmProbe"));
        const QStringList texts = [&] {
            QStringList out;
            for (const QLabel* l : window->findChildren<QLabel*>()) out << l->text();
            return out;
        }();
        modMain::CentreOnScreen(window.get());
        window->show();
        QApplication::processEvents();

        EXPECT_EQ(joined(testsupport::PlacementFaults(window.get())), QString());
        EXPECT_TRUE(area().contains(window->frameGeometry())) << window->frameGeometry().y();
        auto* scroll = window->findChild<QScrollArea*>();
        EXPECT_EQ(scroll != nullptr, c.scrolls);
        // Every caption is still there, in its order.
        QStringList after;
        for (const QLabel* l : window->findChildren<QLabel*>()) after << l->text();
        EXPECT_EQ(after, texts);
        if (!scroll) continue;
        // The scroll area reaches the last control, which keeps its place among the others.
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->parentWidget(), scroll->widget());
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
        scroll->ensureWidgetVisible(ok, 0, 0);
        QApplication::processEvents();
        const QRect shown(ok->mapTo(scroll->viewport(), QPoint(0, 0)), ok->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << shown.y();
        EXPECT_EQ(joined(testsupport::LayoutFaults(window.get())), QString());
    }
}

TEST(WindowPlacement, AWindowTheAreaHoldsKeepsItsSizeAndGoesToTheMiddle)
{
    testsupport::qtApp();
    QDialog d;
    d.setFixedSize(300, 200);
    modMain::CentreOnScreen(&d);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.size(), QSize(300, 200));
    EXPECT_EQ(d.findChild<QScrollArea*>(), nullptr);
    const QRect frame = d.frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - area().center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - area().center().y()), 1);
}

// The rule of every window shown while it is kept: a window placed partly below the area, or
// partly left of it, is moved into it; one within the area stays where it was put; once the
// owner of the rule is gone, nothing is moved.
TEST(WindowPlacement, EveryWindowShownWhileTheRuleIsKeptIsMovedIntoTheArea)
{
    testsupport::qtApp();
    auto owner = std::make_unique<QObject>();
    modMain::KeepWindowsInArea(owner.get());
    const QRect a = area();
    struct Shown {
        const char* what;
        QPoint at;
        bool moved;
    };
    const Shown cases[] = {
        {"below the area", QPoint(a.left() + 50, a.bottom() - 60), true},
        {"left of the area", QPoint(a.left() - 120, a.top() + 40), true},
        {"within the area", QPoint(a.left() + 40, a.top() + 30), false},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window(nullptr, Qt::Window);
        window.resize(240, 160);
        window.move(c.at);
        window.show();
        QApplication::processEvents();
        EXPECT_TRUE(a.contains(window.frameGeometry()))
            << window.frameGeometry().x() << "," << window.frameGeometry().y();
        EXPECT_EQ(window.pos() != c.at, c.moved);
    }
    owner.reset();
    QWidget window(nullptr, Qt::Window);
    window.resize(240, 160);
    window.move(cases[0].at);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.pos(), cases[0].at);
}

}  // namespace
