// bench_live: the program's main hot path. The real main window, with every module registered,
// measures with the simulated E14-140 streaming at its top aggregate rate (200,000 samples a
// second over 32 channels, 6250 frames a second each) into a sample store of 1,048,576 frames,
// with the signal view open (and the spectrum view, when the program has them), for a given
// number of seconds. Meanwhile another thread posts a probe event to the main window's thread
// every 10 ms; the time from posting to handling is the event-dispatch latency a user feels.
//
//   bench_live [--seconds N] [--channels N] [--rate HZ] [--frames N] [--load N]
//   bench_live --help
//
// --load N keeps N - 2 further processor cores busy for the whole run (threads that only
// spin), so that the figures show what a loaded machine gives. --help prints the usage and
// ends without measuring; an unknown option or a value that is no whole number is refused
// the same way, on the error output, with exit code 2.
//
// Prints one JSON object: the latency's p50, p95 and maximum (ms), timer ticks, copies,
// recomputes and view redraws per second, the frames the module produced, delivered and lost,
// and the peak resident memory (MB), with the goals (each step of a tick at most 8 ms, the
// ticks at most 10 % of the main thread, latency p95 at most 16 ms and maximum 50 ms, no lost
// frames, at most 600 MB), the goals missed and whether every goal was met. Latency is wall
// time and suffers when other work competes for the processors, so the JSON also gives what
// does not: the share of the run the main thread spent in the measurement's ticks, its
// processor time, the longest tick of each step (copy, checks, recompute), and the system's
// load average. The settings and the data folder live in a temporary folder; message boxes
// are answered without a person.
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "E140Simulator.h"
#include "Modules.h"
#include "Names.h"
#include "frmMain.h"
#include "mainwin/MeasurementRun.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateProcedures.h"
#include "model/ViewWindow.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"

namespace {

using Clock = std::chrono::steady_clock;

const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 715);

class ProbeEvent : public QEvent {
public:
    explicit ProbeEvent(Clock::time_point posted) : QEvent(kProbe), posted(posted) {}
    Clock::time_point posted;
};

// Lives on the main window's thread and notes how long each probe waited.
class ProbeReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kProbe) return QObject::event(e);
        const auto waited = Clock::now() - static_cast<ProbeEvent*>(e)->posted;
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(waited).count());
        return true;
    }
    std::vector<double> latenciesMs;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

double peakResidentMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return "0";
    return f.readAll().split(' ').value(0).toStdString();
}

int views(frmMain& w)
{
    int builds = 0;
    for (modMain::ViewWindow* v : w.findChildren<modMain::ViewWindow*>()) builds += v->buildCount();
    return builds;
}

const char kUsage[] =
    "Usage: bench_live [--seconds N] [--channels N] [--rate HZ] [--frames N] [--load N]\n"
    "       bench_live --help\n"
    "\n"
    "Measures with the simulated E14-140 through the real main window and prints the figures\n"
    "as one JSON object, with the goals and whether each was met.\n"
    "\n"
    "  --seconds N   how long to measure (default 10)\n"
    "  --channels N  channels switched on, 1..32 (default 32)\n"
    "  --rate HZ     the module's aggregate sample rate (default 200000)\n"
    "  --frames N    frames of the sample store (default and at most 1048576)\n"
    "  --load N      keep N - 2 further cores busy while measuring (default 0)\n"
    "  --help        print this text and end without measuring\n";

// The options given; options not given keep these defaults.
struct Options {
    int seconds = 10;
    int channels = 32;
    int rate = 200000;
    int frames = modMain::DataNGlobal;
    int load = 0;
};

// Reads the command line. Returns the exit code when the program ends here: 0 after --help,
// 2 for an unknown option or a value that is no whole number (both with the usage).
std::optional<int> readOptions(int argc, char** argv, Options& options)
{
    const std::pair<const char*, int*> valued[] = {{"--seconds", &options.seconds},
                                                   {"--channels", &options.channels},
                                                   {"--rate", &options.rate},
                                                   {"--frames", &options.frames},
                                                   {"--load", &options.load}};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        int* target = nullptr;
        for (const auto& [name, field] : valued)
            if (std::strcmp(argv[i], name) == 0) target = field;
        if (!target) {
            std::fprintf(stderr, "bench_live: unknown option %s\n\n%s", argv[i], kUsage);
            return 2;
        }
        const char* text = i + 1 < argc ? argv[i + 1] : nullptr;
        char* end = nullptr;
        errno = 0;
        const long value = text ? std::strtol(text, &end, 10) : 0;
        if (!text || end == text || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
            std::fprintf(stderr, "bench_live: %s needs a whole number\n\n%s", argv[i], kUsage);
            return 2;
        }
        *target = static_cast<int>(value);
        ++i;
    }
    return std::nullopt;
}

// A goal of the run: the figure must not exceed the limit.
struct Goal {
    const char* name;
    double limit;
    double figure;
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto code = readOptions(argc, argv, options)) return *code;
    const int seconds = std::max(1, options.seconds);
    const int channelCount = std::clamp(options.channels, 1, 32);
    const int rate = std::max(1000, options.rate);
    const int frames = std::clamp(options.frames, 1024, modMain::DataNGlobal);
    const int busyCores = std::clamp(options.load - 2, 0, 256);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("QUANDRELL_SETTINGS", QFile::encodeName(home.filePath(QStringLiteral("Quandrell.ini"))).constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))).constData(), 1);
    QApplication app(argc, argv);
    platform::setDataFolderOverride(home.path());
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    if (E140SimConfigure("signal = hydro\nclock = realtime") != 1) {
        std::fprintf(stderr, "bench_live: the simulated module cannot be set up: %s\n", E140SimLastError());
        return 1;
    }

    platform::SettingsStore store(home.filePath(QStringLiteral("Quandrell.ini")));
    store.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("1"));
    store.writeText(QStringLiteral("Config"), QStringLiteral("Advice"), QStringLiteral("False"));
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, store);
    frmMain w(*g, store);
    modules::RegisterAll(w.registry(), w.context());
    w.UpdateAvailability();
    w.Form_Load();

    // The hydro unit on every channel: marker, runout pair, vibration, coil, then voltages.
    const int types[] = {3, 0, 0, 1, 4, 12};
    for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const auto s = modMain::ChannelSlot(n);
        g->ChannelOn[s] = n <= channelCount ? 1 : 0;
        g->ChannelType[s] = n <= 6 ? types[n - 1] : 5;
        g->ChannelGain[s] = 0;
        g->ChannelView[s] = n <= channelCount ? 1 : 0;
    }
    modMain::AccountChannelOnN(*g);
    g->ActiveChannel = std::min(2, channelCount);
    g->ModeRec = 1;
    g->DataN = frames;
    g->WindowBegin = 1;
    g->WindowEnd = frames;
    g->FreqDescR = rate / channelCount;
    modMain::AccountBufferRefresh(*g);
    g->DataSave = true;
    w.RefreshToolbarChannels();
    w.RefreshToolbarMainMenu();

    QStringList opened;
    for (const QString& view : {names::frmViewSignal, names::frmViewSpectr})
        if (w.registry().hasWindow(view)) {
            w.launchWindow(view);
            opened << view;
        }
    modMain::RefreshAll(w.context(), -1);
    QApplication::processEvents();

    auto* run = w.findChild<mainwin::MeasurementRun*>();
    w.Click(QStringLiteral("mnuFileRecord"));
    if (!run || !w.IsMeasuring()) {
        std::fprintf(stderr, "bench_live: the measurement did not start%s%s\n", boxes.shown.empty() ? "" : ": ",
                     boxes.shown.empty() ? "" : boxes.shown.back().text.toUtf8().constData());
        return 1;
    }
    const int buildsBefore = views(w);

    // The parallel load: each thread spins until the run ends.
    std::atomic<bool> loading{true};
    std::vector<std::thread> load;
    for (int i = 0; i < busyCores; ++i)
        load.emplace_back([&loading] {
            volatile uint64_t spins = 0;
            while (loading.load(std::memory_order_relaxed)) spins = spins + 1;
        });

    ProbeReceiver receiver;
    std::atomic<bool> probing{true};
    std::thread prober([&] {
        auto next = Clock::now();
        while (probing) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
            QCoreApplication::postEvent(&receiver, new ProbeEvent(Clock::now()));
        }
    });
    QElapsedTimer measured;
    measured.start();
    const double cpuBefore = threadCpuMs();
    const std::string loadBefore = loadAverage();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    probing = false;
    prober.join();
    QCoreApplication::sendPostedEvents(&receiver, kProbe);
    const double elapsed = static_cast<double>(measured.elapsed()) / 1000.0;
    const double cpu = threadCpuMs() - cpuBefore;
    const std::string loadAfter = loadAverage();
    const mainwin::MeasurementRun::Counters during = run->counters();
    const int redraws = views(w) - buildsBefore;

    // The stop, in the next tick.
    w.Click(QStringLiteral("mnuFileRecord"));
    QElapsedTimer stopping;
    stopping.start();
    while (w.IsMeasuring() && stopping.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    const int64_t produced = static_cast<int64_t>(E140SimWordsProduced() / static_cast<uint64_t>(channelCount));
    const int64_t lost = static_cast<int64_t>(E140SimWordsLost() / static_cast<uint64_t>(channelCount));
    const int64_t delivered = run->counters().framesDelivered;
    loading = false;
    for (std::thread& t : load) t.join();

    const double p50 = percentile(receiver.latenciesMs, 50);
    const double p95 = percentile(receiver.latenciesMs, 95);
    const double worst = receiver.latenciesMs.empty()
                             ? 0.0
                             : *std::max_element(receiver.latenciesMs.begin(), receiver.latenciesMs.end());
    const double rss = peakResidentMb();
    const double longestTick = *std::max_element(during.longestStepMs.begin(), during.longestStepMs.end());
    // What a user feels: pictures and input keep pace with the screen (p95 within one frame at
    // 60 Hz), no stall he notices (50 ms); no step of a tick holds the window's events longer
    // than half a frame, and the ticks leave the main thread free for the user (10 %); the
    // record is whole and fits a workstation's memory.
    const Goal goals[] = {
        {"p95_ms", 16, p95},
        {"max_ms", 50, worst},
        {"longest_tick_ms", 8, longestTick},
        {"main_thread_in_ticks_share", 0.10, during.busyMs / (elapsed * 1000.0)},
        {"frames_lost", 0, static_cast<double>(lost)},
        {"peak_rss_mb", 600, rss},
    };
    std::string missed;
    for (const Goal& goal : goals)
        if (!(goal.figure <= goal.limit)) missed += std::string(missed.empty() ? "" : ", ") + '"' + goal.name + '"';
    const bool met = missed.empty();

    std::printf("{\n");
    std::printf("  \"seconds\": %.2f,\n  \"channels\": %d,\n  \"rate_hz\": %d,\n  \"frames_in_memory\": %d,\n", elapsed,
                channelCount, g->FreqDescR * channelCount, frames);
    std::printf("  \"views\": [");
    for (int i = 0; i < opened.size(); ++i)
        std::printf("%s\"%s\"", i ? ", " : "", opened[i].toUtf8().constData());
    std::printf("],\n");
    std::printf("  \"latency_ms\": {\"p50\": %.3f, \"p95\": %.3f, \"max\": %.3f, \"probes\": %zu},\n", p50, p95, worst,
                receiver.latenciesMs.size());
    std::printf("  \"ticks_per_second\": %.1f,\n  \"copies_per_second\": %.2f,\n", during.ticks / elapsed,
                during.copies / elapsed);
    std::printf("  \"recomputes_per_second\": %.2f,\n  \"redraws_per_second\": %.2f,\n", during.recomputes / elapsed,
                redraws / elapsed);
    std::printf("  \"main_thread_in_ticks_share\": %.3f,\n  \"main_thread_cpu_share\": %.3f,\n",
                during.busyMs / (elapsed * 1000.0), cpu / (elapsed * 1000.0));
    std::printf("  \"longest_tick_ms\": {\"copy\": %.3f, \"checks\": %.3f, \"recompute\": %.3f},\n",
                during.longestStepMs[0], during.longestStepMs[1], during.longestStepMs[2]);
    std::printf("  \"load_average\": [%s, %s],\n", loadBefore.c_str(), loadAfter.c_str());
    std::printf("  \"frames_produced\": %lld,\n  \"frames_delivered\": %lld,\n  \"frames_lost\": %lld,\n",
                static_cast<long long>(produced), static_cast<long long>(delivered), static_cast<long long>(lost));
    std::printf("  \"frames_pending_at_stop\": %lld,\n", static_cast<long long>(produced - delivered - lost));
    std::printf("  \"peak_rss_mb\": %.1f,\n", rss);
    std::printf("  \"messages\": %zu,\n", boxes.shown.size());
    std::printf("  \"goals\": {");
    for (std::size_t i = 0; i < std::size(goals); ++i)
        std::printf("%s\"%s\": %g", i ? ", " : "", goals[i].name, goals[i].limit);
    std::printf("},\n");
    std::printf("  \"goals_missed\": [%s],\n", missed.c_str());
    std::printf("  \"goals_met\": %s\n}\n", met ? "true" : "false");
    platform::setMessageSink(nullptr);
    return 0;
}
