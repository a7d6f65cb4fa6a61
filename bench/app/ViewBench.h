// What the views' benchmarks share: a main window that answers nothing, the application object
// on the offscreen platform, and a program context around a fresh state with a record of a
// million frames on channel 1 (its codes are the benchmark's).
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "settings/SettingsStore.h"

namespace viewbench {

// The main window's services: only the check marks a benchmark puts in `checked` are set.
class BenchHost : public modMain::ProgramHost {
public:
    QWidget* ownerWindow() override { return nullptr; }
    bool isChecked(const QString& item) const override { return checked.contains(item); }
    bool isScanning() const override { return false; }
    void launchWindow(const QString&) override {}
    void unloadWindow(const QString&) override {}
    void RefreshToolbarMainMenu() override {}
    void RefreshToolbarChannels() override {}
    void RefreshStatusBar() override {}
    bool OpenFile() override { return false; }
    void showWarning(const QString&, const QString&, const QString&) override {}
    void unloadWarning() override {}

    QStringList checked;
};

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_view";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static application object would be torn down after Qt's own statics at
    // exit and crash there; the process ends with the benchmarks anyway.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A program context around a fresh state (settings in a temporary folder), without a record.
struct BenchProgram {
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath(QStringLiteral("q.ini"))};
    std::unique_ptr<modMain::GlobalState> g = std::make_unique<modMain::GlobalState>();
    modMain::StateEvents events;
    modMain::RunState run;
    modMain::ViewSet views;
    BenchHost host;
    modMain::AppContext ctx{*g, store, events, run, views, host, modMain::Library()};
};

struct BenchContext : BenchProgram {
    // The record: 1,048,576 frames, channel 1 alone, a displacement channel, FFT blocks of the
    // whole record, the spectrum range `scaleSpectr`.
    explicit BenchContext(int32_t scaleSpectr)
    {
        application();
        modMain::InitData(*g);
        g->DataN = modMain::DataNGlobal;
        g->WindowBegin = 1;
        g->WindowEnd = modMain::DataNGlobal;
        g->BlockSizeFFT = g->BlockSizeFFTa = g->BlockSizeFFTr = modMain::DataNGlobal;
        g->ScaleSpectr = scaleSpectr;
        modMain::OutScaleSpectr(*g);
        g->ChannelOn[0] = g->ChannelView[0] = 1;
        g->ChannelType[0] = 1;
        g->ChannelSens[0] = 1;
        g->LineWidthSpectr[0] = 1;
        g->ActiveChannel = 1;
        modMain::AccountChannelOnN(*g);
    }
};

}  // namespace viewbench
