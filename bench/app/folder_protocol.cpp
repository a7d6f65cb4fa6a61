// The protocol of a folder as the menu command runs it in a started program (main window not
// shown, every module registered): 20 data files of 32 channels x 32,768 frames, each loaded
// through the main window's open (marker detection included), every channel computed from its
// spectrum, the blocks written and the workbook saved. No view is open, so nothing is drawn.
// Goal: at most 3 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "Modules.h"
#include "files/modFile.h"
#include "frmMain.h"
#include "model/ConfigStore.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "reports/FolderProtocol.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"

namespace {

constexpr int kFiles = 20;
constexpr int32_t kFrames = 32768;
constexpr int32_t kRate = 4000;

// The questions answered as a user who goes on; the finished workbook is not opened.
class GoOnSink : public platform::MessageSink {
public:
    int show(const platform::MessageRequest& r) override
    {
        if (r.text.startsWith(QStringLiteral("Протокол успешно сформирован!"))) return platform::MrCancel;
        if (r.buttons() == platform::MbYesNo) return platform::MrYes;
        if (r.buttons() == platform::MbRetryCancel) return platform::MrCancel;
        return platform::defaultAnswer(r.flags);
    }
};

// Channel 1 a marker, 2..9 runout, 10..25 vibration displacement (eight check frequencies
// each), 26..29 velocity, 30, 31 acceleration, 32 a voltage.
int32_t typeOf(int c)
{
    if (c == 1) return 3;
    if (c <= 9) return 0;
    if (c <= 25) return 1;
    if (c <= 29) return 14;
    if (c <= 31) return 15;
    return 5;
}

void writeFile(const QString& path, int index)
{
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*g);
    const double rpm = 150 + index;
    const double perTurn = kRate * 60.0 / rpm;
    for (int c = 1; c <= 32; ++c) {
        const auto s = modMain::ChannelSlot(c);
        g->ChannelOn[s] = 1;
        g->ChannelView[s] = 1;
        g->ChannelType[s] = typeOf(c);
        g->ChannelSens[s] = 1.25f;
        g->ChannelPlace[s] = QStringLiteral("Подшипник %1").arg(c);
        g->ChannelDirection[s] = c % 2 ? QStringLiteral("ВБ") : QStringLiteral("НБ");
        for (int j = 1; j <= 64; ++j)
            g->ProbeFreq[modMain::ProbeSlot(c, j)] = typeOf(c) == 1 && j <= 8 ? static_cast<float>(rpm / 60 * j) : -1.0f;
    }
    for (int32_t f = 1; f <= kFrames; ++f) {
        const double phase = std::fmod(f, perTurn) / perTurn;
        for (int c = 1; c <= 32; ++c) {
            const double v = c == 1 ? (phase < 0.02 ? 4000 : 0)
                                    : 1500 * std::sin(2 * M_PI * phase) + 300 * std::sin(2 * M_PI * phase * c) + 30 * c;
            g->DataSignal[modMain::FrameSlot(f, c)] = static_cast<int16_t>(v);
        }
    }
    g->ActiveChannel = 2;
    g->DataN = kFrames;
    g->ModeRec = 2;
    g->FreqDesc = g->FreqDescR = kRate;
    g->StepDesc = static_cast<double>(kRate) / kFrames;
    g->DurationRecord = static_cast<double>(kFrames) / kRate;
    g->FreqNominal = rpm;
    g->FreqHarmonic1 = rpm / 60;
    g->Polus = 48;
    g->FreqSety = 50;
    g->NumberRotorRecord = 17;
    g->BlockSizeFFT = g->BlockSizeFFTa = g->BlockSizeFFTr = modMain::DataNGlobal;
    g->ModeText = QStringLiteral("Режим %1").arg(index);
    g->PathFileData = path;
    modFile::DataFileRecords records;
    modFile::SaveDataFile(*g, records);
}

void BM_FolderProtocol(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_folder_protocol";
    static char* argv[] = {name, nullptr};
    // The application lives to the end of the process.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;

    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    for (int i = 0; i < kFiles; ++i) writeFile(folder + QStringLiteral("/f%1.qdl").arg(i, 2, 10, QLatin1Char('0')), i);

    platform::setDataFolderOverride(work.path());
    GoOnSink sink;
    platform::setMessageSink(&sink);
    platform::SettingsStore store(work.filePath(QStringLiteral("Quandrell.ini")));
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, store);
    {
        frmMain w(*g, store);
        modules::RegisterAll(w.registry(), w.context());
        w.UpdateAvailability();
        modMain::LoadConfigReg(*g, store, w);
        for (auto _ : state) {
            g->PathFileData = folder + QStringLiteral("/f00.qdl");
            const reports::ReportOutcome out = reports::RunFolderProtocol(w.context());
            if (out.kind != reports::ReportOutcome::Kind::Written) {
                const QByteArray why = (QStringLiteral("not written: ") + out.message).toUtf8();
                state.SkipWithError(why.constData());
                break;
            }
        }
    }
    state.counters["files"] = benchmark::Counter(kFiles * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    platform::setMessageSink(nullptr);
    platform::setDataFolderOverride(QString());
}
BENCHMARK(BM_FolderProtocol)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
