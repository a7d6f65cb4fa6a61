// Sizes placed in twips are least sizes: each control grows to its text at this platform's
// font and the window to its controls. First the mechanism on a small window of its own, then
// the program's dialogs whose texts were cut: none of their labels, buttons, check boxes, lists
// or group titles cuts its text once shown, and each is at least its designed size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include "AppTestContext.h"
#include "ClippedTexts.h"
#include "QtTestApp.h"
#include "analysis/frmSetupFormaRotorSpicaView.h"
#include "model/WindowParts.h"
#include "model/frmCountdown.h"
#include "model/modDisplay.h"
#include "reports/ReportWizard.h"
#include "reports/frmReportWizard.h"
#include "setup/frmSetupChannels.h"
#include "signal/frmSetupColorType.h"

namespace {

QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

// Two rows of a caption and a list, the lists in one column, the buttons in a row below: the
// first caption is far too narrow for its text.
TEST(FitToContents, AGrownCaptionMovesItsColumnAndTheWindowGrows)
{
    testsupport::qtApp();
    QDialog window;
    window.setFixedSize(200, 100);
    auto* first = new QLabel(QStringLiteral("Первая спица на полюсе"), &window);
    first->setGeometry(8, 8, 40, 20);
    auto* second = new QLabel(QStringLiteral("Ось"), &window);
    second->setGeometry(8, 32, 40, 20);
    auto* list1 = new QComboBox(&window);
    list1->addItem(QStringLiteral("1"));
    list1->setGeometry(52, 8, 60, 20);
    auto* list2 = new QComboBox(&window);
    list2->addItem(QStringLiteral("Виброперемещение"));
    list2->setGeometry(52, 32, 60, 20);
    auto* ok = new QPushButton(QStringLiteral("ОК"), &window);
    ok->setGeometry(8, 64, 60, 24);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), &window);
    cancel->setGeometry(72, 64, 60, 24);

    modMain::FitToContents(&window);
    window.show();

    EXPECT_EQ(joined(testsupport::ClippedTexts(&window)), QString());
    EXPECT_EQ(first->x(), 8);
    EXPECT_EQ(second->width(), first->width()) << "one column of captions stays one column";
    EXPECT_EQ(list1->x(), list2->x()) << "the lists stay in one column";
    EXPECT_GE(list1->x(), first->x() + first->width());
    EXPECT_EQ(list1->width(), list2->width());
    // The buttons' row: none overlaps the rows above or the other button.
    EXPECT_GE(ok->y(), list2->geometry().bottom());
    EXPECT_EQ(ok->y(), cancel->y());
    EXPECT_GT(cancel->x(), ok->geometry().right());
    // The window takes what its contents need and is still fixed.
    EXPECT_TRUE(window.rect().contains(list2->geometry()));
    EXPECT_GT(window.width(), 200);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

TEST(FitToContents, NothingShrinksAndAFittingWindowStaysAsItIs)
{
    testsupport::qtApp();
    QDialog window;
    window.setFixedSize(400, 120);
    auto* label = new QLabel(QStringLiteral("Канал"), &window);
    label->setGeometry(8, 8, 200, 40);
    modMain::FitToContents(&window);
    EXPECT_EQ(label->geometry(), QRect(8, 8, 200, 40));
    EXPECT_EQ(window.size(), QSize(400, 120));
}

struct DialogCase {
    const char* name;
    QSize designedTwips;
    std::function<std::unique_ptr<QWidget>(apptest::AppTestContext&)> open;
};

TEST(FittedDialogs, NoDialogCutsItsTextsAndEachKeepsItsDesignedSize)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    // A long channel caption for step 4 of the report wizard.
    for (int n : {3, 12}) {
        const std::size_t s = static_cast<std::size_t>(n - 1);
        t.g.ChannelOn[s] = 1;
        t.g.ChannelType[s] = 1;
        t.g.ChannelPlace[s] = QStringLiteral("Верхний генераторный подшипник");
        t.g.ChannelDirection[s] = QStringLiteral("Нижний бьеф");
    }
    reports::WizardState wizard;
    reports::SetChannelList(wizard, {reports::ChannelCaption(t.g, 3), reports::ChannelCaption(t.g, 12)});
    wizard.ReportChannelIndex = 2;

    const DialogCase cases[] = {
        {"frmWaitLoadConfig", {7485, 2430 - 360},
         [](apptest::AppTestContext&) { return std::make_unique<modMain::frmWaitLoadConfig>(nullptr, [] {}); }},
        {"frmWaitAutoRecord", {7515, 1365 - 360},
         [](apptest::AppTestContext& c) { return std::make_unique<modMain::frmWaitAutoRecord>(nullptr, c.g); }},
        {"frmSetupFormaRotorSpicaView", {3750, 2070},
         [](apptest::AppTestContext& c) { return std::make_unique<rotorview::frmSetupFormaRotorSpicaView>(c.ctx); }},
        {"frmSetupColorType", {signalview::ColorTypeNarrowTwips, 0},
         [](apptest::AppTestContext& c) { return std::make_unique<signalview::frmSetupColorType>(c.ctx); }},
        {"frmReport01Files", {8055, 5055},
         [&wizard](apptest::AppTestContext&) { return std::make_unique<reports::frmReport01Files>(wizard); }},
        {"frmReport04SelectParameters", {8055, 5055},
         [&wizard](apptest::AppTestContext& c) {
             return std::make_unique<reports::frmReport04SelectParameters>(c.g, wizard);
         }},
        {"frmSetupChannels", {11775, 7950},
         [](apptest::AppTestContext& c) { return std::make_unique<setup::frmSetupChannels>(c.ctx); }},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.open(t);
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(joined(testsupport::ClippedTexts(w.get())), QString());
        const double dpi = modMain::logicalDpi(w.get());
        EXPECT_GE(w->width(), modMain::twipsToPixels(c.designedTwips.width(), dpi));
        EXPECT_GE(w->height(), modMain::twipsToPixels(c.designedTwips.height(), dpi));
        // Every child stands inside the window.
        for (const QWidget* child : w->findChildren<QWidget*>())
            if (child->parentWidget() == w.get() && child->isVisibleTo(w.get()) && !child->isWindow())
                EXPECT_TRUE(w->rect().contains(child->geometry())) << child->objectName().toStdString();
    }
}

// The type-colour dialog's palette opens beside the grown captions and buttons, and closes
// back to the narrow width.
TEST(FittedDialogs, TheTypeColourDialogOpensItsPaletteBesideItsGrownControls)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    signalview::frmSetupColorType d(t.ctx);
    d.show();
    const int narrow = d.width();
    d.typeClick(2);
    QApplication::processEvents();
    EXPECT_GT(d.width(), narrow);
    EXPECT_EQ(joined(testsupport::ClippedTexts(&d)), QString());
    EXPECT_GE(d.fraSelect->x(), d.cmdOK->geometry().right());
    EXPECT_TRUE(d.rect().contains(d.fraSelect->geometry()));
}

}  // namespace
