// qdl-dump PATH [--save OUT] [--raw OUT] [--export-wav OUT] [--build-wav OUT RATE]
//
// Opens a file of any kind the program reads (own data file of any layout, .mmk, .ddi, WAVE)
// through the program's own dispatch and readers into a fresh state that holds the program's
// default configuration, and prints, as one JSON object keyed by the state's variable names,
// everything the open set: the header-derived state and, per channel, the frame count and a
// checksum of its samples, as the state stands after the steps below. A refused file prints the
// message and exits 1; the messages of an accepted open go to stderr. The steps, in the order
// given:
//   --save OUT        writes the state to OUT with the program's data-file writer;
//   --raw OUT         writes frames 1..DataN of the sample store to OUT as little-endian int16,
//                     32 slots per frame;
//   --export-wav OUT  writes OUT with the program's WAVE export;
//   --build-wav OUT RATE  writes the sound player's mono file of the active channel at RATE Hz,
//                     after the channel maxima over the visible window were computed (as the
//                     signal view does).
// A failure of any of them prints its message and exits 1.
//
// The settings store is a temporary file unless QUANDRELL_SETTINGS names one.
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "StateDump.h"
#include "ToolContext.h"
#include "files/FileKinds.h"
#include "files/modFile.h"
#include "files/modFileWave.h"
#include "model/ConfigStore.h"
#include "model/AnalysisLibrary.h"
#include "model/StateProcedures.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

namespace {

void printMessages(const platform::RecordingMessageSink& sink, FILE* to)
{
    for (const auto& m : sink.shown) std::fprintf(to, "%s\n", m.text.toUtf8().constData());
}

int usage()
{
    std::fprintf(stderr,
                 "usage: qdl-dump PATH [--save OUT] [--raw OUT] [--export-wav OUT] [--build-wav OUT RATE]\n");
    return 2;
}

bool writeRaw(const modMain::GlobalState& g, const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const qint64 bytes = static_cast<qint64>(g.DataN) * modMain::ChannelsPerFrame * 2;
    std::vector<char> image(static_cast<std::size_t>(bytes));
    for (qint64 k = 0; k < bytes / 2; ++k) {
        const auto v = static_cast<uint16_t>(g.DataSignal[static_cast<std::size_t>(k)]);
        image[static_cast<std::size_t>(2 * k)] = static_cast<char>(v & 0xFF);
        image[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>(v >> 8);
    }
    return out.write(image.data(), bytes) == bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return usage();

    QTemporaryDir settingsDir;
    if (qEnvironmentVariableIsEmpty("QUANDRELL_SETTINGS"))
        qputenv("QUANDRELL_SETTINGS", settingsDir.filePath(QStringLiteral("Quandrell.ini")).toLocal8Bit());

    platform::RecordingMessageSink sink;
    platform::setMessageSink(&sink);

    auto g = std::make_unique<modMain::GlobalState>();
    auto f = std::make_unique<modFile::DataFileRecords>();
    testfiles::ToolContext tool(*g);
    // The state of a program started on this settings store.
    modMain::InitData(*g);
    modMain::ConfigLoadHost host;
    modMain::LoadConfigReg(*g, platform::settings(), host);

    // The steps after the open, in the order of the options.
    std::vector<std::function<bool()>> after;
    for (int i = 2; i < args.size(); ++i) {
        const QString& option = args[i];
        if (i + 1 >= args.size()) return usage();
        const QString out = args[++i];
        if (option == QStringLiteral("--save")) {
            after.push_back([&g, &f, out] {
                g->PathFileData = out;
                return modFile::SaveDataFile(*g, *f);
            });
        } else if (option == QStringLiteral("--raw")) {
            after.push_back([&g, out] {
                if (writeRaw(*g, out)) return true;
                std::fprintf(stdout, "cannot write %s\n", out.toUtf8().constData());
                return false;
            });
        } else if (option == QStringLiteral("--export-wav")) {
            after.push_back([&g, out] { return modFileWave::SaveFile(*g, out); });
        } else if (option == QStringLiteral("--build-wav")) {
            if (i + 1 >= args.size()) return usage();
            bool ok = false;
            const int32_t rate = args[++i].toInt(&ok);
            if (!ok) return usage();
            after.push_back([&g, out, rate] {
                modMain::Library().AccountSignalMax(*g);
                return modFileWave::BuildFile(*g, out, rate);
            });
        } else {
            return usage();
        }
    }

    g->PathFileData = args[1];
    if (!files::ReadDataFile(tool.ctx, *f)) {
        printMessages(sink, stdout);
        return 1;
    }
    // Notes of an accepted open (a resampled WAVE file, a converted layout) go to stderr.
    printMessages(sink, stderr);
    sink.shown.clear();
    for (const auto& step : after) {
        if (!step()) {
            printMessages(sink, stdout);
            return 1;
        }
    }
    const QByteArray dump = QJsonDocument(testfiles::dumpState(*g, *f)).toJson(QJsonDocument::Compact);
    std::fputs(dump.constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
