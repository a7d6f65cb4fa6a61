// The channel formula's value: rounded down to hundredths, and shown by the signal window of the
// whole program once the main window has registered its evaluator, for a formula entered in
// the channel set-up as well.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "EditsProgram.h"
#include "Names.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "setup/frmSetupChannels.h"
#include "mainwin/ChannelFormula.h"
#include "signal/PanelBar.h"
#include "signal/SignalMouse.h"
#include "signal/frmViewSignal.h"

TEST(ChannelFormula, ValueIsRoundedDownToHundredths)
{
    const struct {
        const char* formula;
        double x;
        std::optional<double> value;
    } cases[] = {
        {"x*2", -1234, -2468},
        {"x/3", 1, 0.33},
        {"-x/3", 1, -0.34},
        {"x/100", 29, 0.29},  // 0.29 x 100 is just below 29 in binary
        {"x/100", -29, -0.29},
        {"x/1000", 5, 0},
        {"x/0", 5, std::nullopt},
        {"exp(x", 5, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> v = mainwin::AccountFormula(QString::fromLatin1(c.formula), c.x);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.formula;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.formula << " at " << c.x;
        }
    }
}

TEST(ChannelFormula, TheProgramsSignalWindowShowsTheFormulasValue)
{
    signalview::ProgramFormulaEvaluator() = {};
    editstest::EditsProgram p;  // registers the program's evaluator
    p.g->ChannelFormula[0] = QStringLiteral("-x/3");
    p.g->DataSignal[modMain::FrameSlot(7, 1)] = 1;
    p.record(100);
    signalview::frmViewSignal* view = p.openSignalView();
    ASSERT_NE(view, nullptr);
    auto function = [view] {
        view->BuildSignal();
        view->flushBuild();
        return view->StatusBar1().panel(QStringLiteral("Function"))->text();
    };
    view->CursorFrame = 7;
    EXPECT_EQ(function(), QStringLiteral("f: -0,34 "));
    // A formula that cannot be evaluated leaves the panel as it was.
    p.g->ChannelFormula[0] = QStringLiteral("-x/0");
    EXPECT_EQ(function(), QStringLiteral("f: -0,34 "));
}

TEST(ChannelFormula, AFormulaEnteredInTheChannelSetUpIsEvaluatedInTheSignalWindow)
{
    editstest::EditsProgram p;
    p.g->DataSignal[modMain::FrameSlot(7, 1)] = 1;
    p.record(100);
    signalview::frmViewSignal* view = p.openSignalView();
    ASSERT_NE(view, nullptr);

    p.w->Click(QStringLiteral("mnuSetupChannels"));
    auto* d = qobject_cast<setup::frmSetupChannels*>(
        mainwin::FindWindow(names::frmSetupChannels, p.w.get(), p.w->mdiArea()));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->chkChannel[1]->isChecked());
    d->cmbChannel[1]->setCurrentIndex(7);
    d->cmbChannel_Click(1);
    ASSERT_TRUE(d->txtF[1]->isVisibleTo(d));
    d->txtKu[1]->setText(QStringLiteral("1"));
    d->txtF[1]->setText(QStringLiteral(" -X/3 "));
    d->cmdOK_Click();
    EXPECT_TRUE(p.boxes.shown.empty());
    EXPECT_EQ(p.g->ChannelFormula[0], QStringLiteral("-x/3"));

    view->CursorFrame = 7;
    view->BuildSignal();
    view->flushBuild();
    EXPECT_EQ(view->StatusBar1().panel(QStringLiteral("Function"))->text(), QStringLiteral("f: -0,34 "));
}
