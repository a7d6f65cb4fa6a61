// qdl-dump PATH [--save OUT]
//
// Opens a data file through the program's own open into a fresh state and prints, as one JSON
// object keyed by the state's variable names, everything the open set: the header-derived state
// and, per channel, the frame count and a checksum of its samples. A refused file prints the
// message and exits 1. With --save the state is then written to OUT by the program's writer.
//
// The settings store is a temporary file unless QUANDRELL_SETTINGS names one.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "SolidBlockStandIn.h"
#include "StateDump.h"
#include "files/FileHooks.h"
#include "files/modFile.h"
#include "ui/MessageBox.h"

namespace {

void printMessages(const platform::RecordingMessageSink& sink, FILE* to)
{
    for (const auto& m : sink.shown) std::fprintf(to, "%s\n", m.text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QStringLiteral("--save"))) {
        std::fprintf(stderr, "usage: qdl-dump PATH [--save OUT]\n");
        return 2;
    }
    QTemporaryDir settingsDir;
    if (qEnvironmentVariableIsEmpty("QUANDRELL_SETTINGS"))
        qputenv("QUANDRELL_SETTINGS", settingsDir.filePath(QStringLiteral("Quandrell.ini")).toLocal8Bit());

    platform::RecordingMessageSink sink;
    platform::setMessageSink(&sink);
    files::setSolidBlockReader(testfiles::readSolidBlockStandIn);

    auto g = std::make_unique<modMain::GlobalState>();
    auto f = std::make_unique<modFile::DataFileRecords>();
    g->PathFileData = args[1];
    if (!modFile::OpenDataFile(*g, *f)) {
        printMessages(sink, stdout);
        return 1;
    }
    if (args.size() == 4) {
        g->PathFileData = args[3];
        if (!modFile::SaveDataFile(*g, *f)) {
            printMessages(sink, stdout);
            return 1;
        }
    }
    std::fputs(QJsonDocument(testfiles::dumpState(*g, *f)).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
