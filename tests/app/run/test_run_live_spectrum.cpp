// While measuring with every view that computes spectra open (the parameter table and value
// window, the cascade, the orbit with its first harmonics, the three rotor windows and the
// amplitude-phase plug-in), the spectrum window and the signal window's parameter line show the
// active channel's values: after a recompute over a store that no longer changes, they equal
// what the program shows for that store once the measurement has stopped, for an active channel
// of every type. The table's rows put other channels' spectra into the shared arrays at every
// recompute; they must neither take the place of the active channel's spectrum nor keep the
// spectrum computed meanwhile from being shown.
#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>
#include <string>

#include "Names.h"
#include "RunFixture.h"
#include "analysis/frmViewSpectr.h"
#include "model/AnalysisLibrary.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "parameters/ParameterLineView.h"
#include "parameters/frmViewParameters.h"
#include "parameters/frmViewTable.h"
#include "signal/frmViewSignal.h"

using namespace runtest;

namespace {

using Phase = modMain::RunState::Phase;

// What the user reads of the active channel's analysis.
struct Shown {
    spectrview::SpectrCurve curve;  // the spectrum window's copy, its parameter bar's results too
    QStringList line;               // the parameter line's visible panels
    QString value;                  // the value window
    QString table;                  // the table as its copy command gives it

    bool operator==(const Shown& o) const
    {
        const spectrview::SpectrCurve& a = curve;
        const spectrview::SpectrCurve& b = o.curve;
        return a.channel == b.channel && a.lineN == b.lineN && a.max == b.max && a.stepDesc == b.stepDesc &&
               a.amplitude == b.amplitude && a.re == b.re && a.im == b.im &&
               a.probe.amplitude == b.probe.amplitude && a.probe.phase == b.probe.phase &&
               a.probe.found == b.probe.found && line == o.line && value == o.value && table == o.table;
    }
};

std::string describe(const Shown& s)
{
    return "spectrum of channel " + std::to_string(s.curve.channel) + ", " + std::to_string(s.curve.lineN) +
           " lines, largest " + std::to_string(s.curve.max) + ", first harmonic " +
           std::to_string(s.curve.probe.amplitude[0]) + "; line \"" +
           s.line.join(QStringLiteral(" | ")).toStdString() + "\"; value \"" + s.value.toStdString() + "\"";
}

struct TypeCase {
    int32_t type;
    const char* name;
};

void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveSpectrumOfEachType : public RunTest, public ::testing::WithParamInterface<TypeCase> {
protected:
    template <class W>
    W* window(const QString& name)
    {
        w->launchWindow(name);
        return w->findChild<W*>();
    }

    Shown shown() const
    {
        Shown s;
        s.curve = spectr->curve();
        const parameters::ParameterLine& l = line->line();
        for (int p = 0; p < l.shown; ++p) s.line << l.panels[static_cast<size_t>(p)].text;
        s.value = values->shownText();
        s.table = table->table().CopyText();
        return s;
    }

    spectrview::frmViewSpectr* spectr = nullptr;
    parameters::ParameterLineView* line = nullptr;
    parameters::frmViewParameters* values = nullptr;
    parameters::frmViewTable* table = nullptr;
};

TEST_P(LiveSpectrumOfEachType, ShowsWhatTheStoppedStoreShows)
{
    const TypeCase c = GetParam();
    module("signal = hydro\nclock = virtual");
    streaming({1, 2, 3, 4, 5, 6}, 8192, 2048);
    // The marker, a runout pair, the analysed channel 4 and channel 5 of its type (the table's
    // last row, a signal of its own), and a current meter.
    const int32_t types[] = {3, 0, 0, c.type, c.type, 12};
    for (int n = 1; n <= 6; ++n) {
        const size_t s = modMain::ChannelSlot(n);
        g->ChannelType[s] = types[n - 1];
        g->ChannelSens[s] = 2.0f + static_cast<float>(n);
        g->ChannelPlace[s] = QStringLiteral("Подшипник");
    }
    // Channels 4 and 5 look across each other: a pair for the orbit where the type has one.
    g->ChannelDirection[modMain::ChannelSlot(4)] = QStringLiteral("ВБ");
    g->ChannelDirection[modMain::ChannelSlot(5)] = QStringLiteral("ЛБ");
    g->ChannelView = g->ChannelOn;
    g->ActiveChannel = 4;
    analysed(2000);
    g->StatusFilterBienie = false;
    g->BlockSizeFFTa = g->BlockSizeFFTr;  // the same transform while measuring and after

    w->menus().setChecked(QStringLiteral("mnuSignalStatusBarParameter"), true);
    w->menus().setChecked(QStringLiteral("mnuSpectrStatusBarParameter"), true);
    w->menus().setChecked(QStringLiteral("mnuTraectoriaFirstGarmonic"), true);
    auto* signal = window<signalview::frmViewSignal>(names::frmViewSignal);
    ASSERT_NE(signal, nullptr);
    line = parameters::ParameterLineOf(*signal);
    spectr = window<spectrview::frmViewSpectr>(names::frmViewSpectr);
    values = window<parameters::frmViewParameters>(names::frmViewParameters);
    table = window<parameters::frmViewTable>(names::frmViewTable);
    ASSERT_TRUE(line && spectr && values && table);
    for (const QString& other : {names::frmViewSpectrum, names::frmViewTraectoria, names::frmViewFormaRotor,
                                 names::frmViewFormaRotorDiagram, names::frmViewFormaRotorSpectr, names::frmPluginAF})
        w->launchWindow(other);
    ASSERT_TRUE(g->ViewSpectrumOpen && g->ViewTraectoriaOpen && g->ViewFormaRotorSpectrOpen && g->PluginAFOpen);

    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    ASSERT_TRUE(w->context().lib.live());
    for (int b = 0; b < 5; ++b) {
        feed(2048 * 6);
        tick();
    }
    ASSERT_EQ(run->counters().recomputes, 5);
    // A recompute over the store as it stands, the spectrum computed meanwhile from it ready.
    w->context().lib.finishReading();
    modMain::RefreshAll(w->context(), 1);
    const Shown live = shown();

    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), Phase::Idle);
    ASSERT_FALSE(w->context().lib.live());
    const Shown stopped = shown();

    EXPECT_EQ(stopped.curve.channel, 4);
    if (c.type != 3) {
        EXPECT_GT(stopped.curve.lineN, 1) << "no spectrum to compare";
        EXPECT_GT(stopped.curve.max, 0) << "no spectrum to compare";
    }
    EXPECT_TRUE(live == stopped) << "while measuring: " << describe(live) << "\nstopped: " << describe(stopped);
}

INSTANTIATE_TEST_SUITE_P(Types, LiveSpectrumOfEachType,
                         ::testing::Values(TypeCase{0, "runout"}, TypeCase{1, "vibration_displacement"},
                                           TypeCase{2, "strain"}, TypeCase{3, "marker"}, TypeCase{4, "turn"},
                                           TypeCase{5, "voltage"}, TypeCase{6, "pressure"},
                                           TypeCase{7, "temperature"}, TypeCase{8, "displacement"},
                                           TypeCase{9, "power"}, TypeCase{10, "current"},
                                           TypeCase{11, "resistance"}, TypeCase{12, "current_meter"},
                                           TypeCase{13, "derived"}, TypeCase{14, "vibration_velocity"},
                                           TypeCase{15, "vibration_acceleration"}, TypeCase{16, "ap2035"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
