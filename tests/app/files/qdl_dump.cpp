// qdl-dump PATH [--save OUT]
//
// Opens a data file through the program's own open into a fresh state and prints, as one JSON
// object keyed by the state's variable names, everything the open set: the header-derived state
// and, per channel, the frame count and a checksum of its samples. A refused file prints the
// message and exits 1. With --save the state is then written to OUT by the program's writer.
//
// The settings store is a temporary file unless QUANDRELL_SETTINGS names one.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "SolidBlockStandIn.h"
#include "files/FileHooks.h"
#include "files/modFile.h"
#include "model/GlobalState.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

namespace {

template <class Array>
QJsonArray numbers(const Array& a)
{
    QJsonArray out;
    for (const auto& v : a) out.append(static_cast<double>(v));
    return out;
}

template <class Array>
QJsonArray texts(const Array& a)
{
    QJsonArray out;
    for (const auto& v : a) out.append(v);
    return out;
}

// FNV-1a (64 bit) over the codes as little-endian int16.
QString checksum(const modMain::GlobalState& g, int channel)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (int32_t f = 1; f <= g.DataN; ++f) {
        const auto v = static_cast<uint16_t>(g.DataSignal[modMain::FrameSlot(f, channel)]);
        for (uint8_t byte : {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}) {
            h ^= byte;
            h *= 0x100000001B3ull;
        }
    }
    return QStringLiteral("%1").arg(h, 16, 16, QLatin1Char('0'));
}

QJsonObject dump(const modMain::GlobalState& g, const modFile::DataFileRecords& f)
{
    QJsonObject o;
    o["HeaderSize"] = f.HeaderSize;
    o["FileVersionMajor"] = g.FileVersionMajor;
    o["FileVersionMinor"] = g.FileVersionMinor;
    o["FileVersionRevision"] = g.FileVersionRevision;
    o["Polus"] = g.Polus;
    o["FreqSety"] = g.FreqSety;
    o["NumberRotorRecord"] = g.NumberRotorRecord;
    o["StepDesc"] = g.StepDesc;
    o["DurationRecord"] = g.DurationRecord;
    o["FreqDesc"] = g.FreqDesc;
    o["FreqDescR"] = g.FreqDescR;
    o["FreqNominal"] = g.FreqNominal;
    o["FreqHarmonic1"] = g.FreqHarmonic1;
    o["StationName"] = g.StationName;
    o["UnitNumber"] = g.UnitNumber;
    o["ModeText"] = g.ModeText;
    o["DateTimeRecord"] = g.DateTimeRecord;
    o["ActiveChannel"] = g.ActiveChannel;
    o["Imposition"] = g.Imposition;
    o["ViewScan"] = g.ViewScan;
    o["BlockSizeFFT"] = g.BlockSizeFFT;
    o["BlockSizeFFTa"] = g.BlockSizeFFTa;
    o["BlockSizeFFTr"] = g.BlockSizeFFTr;
    o["ChannelOn"] = numbers(g.ChannelOn);
    o["ChannelView"] = numbers(g.ChannelView);
    o["ChannelType"] = numbers(g.ChannelType);
    o["ChannelPlace"] = texts(g.ChannelPlace);
    o["ChannelDirection"] = texts(g.ChannelDirection);
    o["ChannelSens"] = numbers(g.ChannelSens);
    o["ChannelOffset"] = numbers(g.ChannelOffset);
    o["ChannelFormula"] = texts(g.ChannelFormula);
    o["ChannelBeginPoint"] = numbers(g.ChannelBeginPoint);
    o["ChannelColor"] = numbers(g.ChannelColor);
    o["ChannelGain"] = numbers(g.ChannelGain);
    o["SensorName"] = texts(g.SensorName);
    o["ChannelY"] = numbers(g.ChannelY);
    o["ChannelYm"] = numbers(g.ChannelYm);
    o["ChannelDifferential"] = g.ChannelDifferential;
    o["ProbeFreq"] = numbers(g.ProbeFreq);
    QJsonArray filter;
    for (const auto& channel : g.Filter)
        for (float v : channel) filter.append(static_cast<double>(v));
    o["Filter"] = filter;
    o["DataN"] = g.DataN;
    o["InputMode"] = g.InputMode;
    o["SynchroAdType"] = g.SynchroAdType;
    o["SynchroAdMode"] = g.SynchroAdMode;
    o["SynchroAdChannel"] = g.SynchroAdChannel;
    o["SynchroAdPorog"] = g.SynchroAdPorog;
    o["ViewStyle"] = g.ViewStyle;
    o["ModuleSerialNumber"] = g.ModuleSerialNumber;
    o["ModeRec"] = g.ModeRec;
    o["RecTimeHour"] = g.RecTimeHour;
    o["RecTimeMin"] = g.RecTimeMin;
    o["RecTimeSec"] = g.RecTimeSec;
    o["RecTimeHourCycle"] = g.RecTimeHourCycle;
    o["RecTimeMinCycle"] = g.RecTimeMinCycle;
    o["RecTimeSecCycle"] = g.RecTimeSecCycle;
    o["SolidFileName"] = g.SolidFileName;
    o["FreqADC"] = g.FreqADC;
    o["RemarkText"] = texts(g.RemarkText);
    o["MarkerN"] = g.MarkerN;
    o["MarkerDate"] = numbers(g.MarkerDate);
    o["MarkerRemark"] = texts(g.MarkerRemark);
    o["MarkerColor"] = numbers(g.MarkerColor);
    o["MarkerOn"] = numbers(g.MarkerOn);
    o["MarkerShift"] = numbers(g.MarkerShift);
    o["ChannelOnN"] = g.ChannelOnN;
    o["WindowBegin"] = g.WindowBegin;
    o["WindowEnd"] = g.WindowEnd;
    o["SpectrLineN"] = g.SpectrLineN;
    o["SolidHeaderSize"] = g.SolidHeaderSize;
    o["SolidSampleN"] = g.SolidSampleN;
    o["SolidBlockN"] = g.SolidBlockN;
    o["SolidBlock"] = g.SolidBlock;
    o["SolidBlockScale"] = g.SolidBlockScale;
    o["Config\\ViewScan"] = platform::settings().readText(settingskeys::Config, QStringLiteral("ViewScan"));
    QJsonArray samples;
    for (int c = 1; c <= modMain::ChannelsPerFrame; ++c)
        samples.append(QJsonObject{{"count", g.DataN}, {"checksum", checksum(g, c)}});
    o["Samples"] = samples;
    return o;
}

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
    std::fputs(QJsonDocument(dump(*g, *f)).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
