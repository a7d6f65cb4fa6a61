// qdl-render PATH OUT.png [--view signal|spectrum|cascade|orbit|forma|diagram|formaspectr] [--size WxH]
//            [--window BEGIN:END] [--overlay]
//
// Opens a data file as the program does (by its kind), lays out the view's window (the signal
// window unless --view names another) so that its picture is W x H pixels (500 x 484 by
// default), recomputes as the program does after an open with that window open and saves the
// picture the window drew (its picture only, no bars). Prints one line of JSON with the
// picture's size and what was drawn. A refused file prints the message and exits 1.
//
// Signal window: with --window the X zoom and the scroll position are chosen so that the window
// starts at BEGIN and holds about END - BEGIN + 1 frames (zooms are powers of two); with
// --overlay every switched-on channel is shown, as in the overlay mode, else the channels the
// file shows. The JSON holds the window drawn.
// Spectrum window: the active channel's spectrum on the range and with the options of the
// settings; the JSON holds the line count, the line spacing, the largest line, the units per
// pixel and the pixels per line of each segment.
// Cascade window: four spectra (as the window opens) with the depth point of the settings; the
// JSON holds the count, the block length, the transform length, the line spacing, M and the
// depth point. Its picture is at least 201 x 201 pixels (the window's least picture side).
// Orbit window: the active channel and the next one over the signal window, with the options of
// the settings; the JSON holds the outcome, the channels across and up with their signs, the
// scale, the units per pixel, the frame range and the orbit centre.
// Rotor-shape polar chart: the mean form of the active channel with the options and spokes of
// the settings; the JSON holds the computation's result, the poles, the revolutions, the mean
// form's largest deviation and its first harmonic (amplitude, phase).
// Rotor-shape windows (diagram: the per-pole diagram, formaspectr: the harmonic spectrum): the
// shape of the active channel computed as the recompute does with the window open, the mean
// form shown with the options of the settings; the JSON holds whether the computation failed,
// the poles, the revolutions, the form, the scale of the vertical scroll bar (5 without one),
// the largest harmonic amplitude, the mean form's largest deviation and the picture's margin
// (the width of "12345" in the diagram, of "123456" in the spectrum).
//
// The settings store is a temporary file unless QUANDRELL_SETTINGS names one; the menus'
// switches and the options are read from it as at the program's start.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "ToolContext.h"
#include "files/FileKinds.h"
#include "mainwin/MainRules.h"
#include "mainwin/MenuTable.h"
#include "model/ConfigStore.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "analysis/frmViewSpectr.h"
#include "analysis/frmViewSpectrum.h"
#include "analysis/frmViewFormaRotorDiagram.h"
#include "analysis/frmViewFormaRotorSpectr.h"
#include "analysis/frmViewTraectoria.h"
#include "analysis/frmViewFormaRotor.h"
#include "signal/SignalGeometry.h"
#include "signal/PictureBox.h"
#include "signal/frmViewSignal.h"
#include "ui/MessageBox.h"

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: qdl-render PATH OUT.png [--view signal|spectrum|cascade|orbit|forma|diagram|formaspectr] "
                 "[--size WxH] [--window BEGIN:END] [--overlay]\n");
    return 2;
}

// The menu check marks of the configuration load, kept as the main window would.
class CheckMarks : public modMain::ConfigLoadHost {
public:
    explicit CheckMarks(QStringList& checked) : checked_(checked) {}
    void SetMenuCheck(const QString& section, const QString& key, bool on) override
    {
        const QString item = mainwin::ConfigCheckItem(section, key);
        checked_.removeAll(item);
        if (on) checked_ << item;
    }
    void SetMenuChoice(const QString& section, const QString& key, int32_t index) override
    {
        const QString family = mainwin::ConfigChoiceFamily(section, key);
        for (const mainwin::MenuRow& r : mainwin::MenuRows())
            if (r.index >= 0 && r.name == mainwin::IndexedName(family, r.index)) {
                checked_.removeAll(r.name);
                if (r.index == index) checked_ << r.name;
            }
    }

private:
    QStringList& checked_;
};

bool parsePair(const QString& text, QChar separator, int& a, int& b)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 2) return false;
    bool ok1 = false, ok2 = false;
    a = parts[0].toInt(&ok1);
    b = parts[1].toInt(&ok2);
    return ok1 && ok2;
}

// Saves the picture and prints the summary.
int finish(const QImage& picture, const QString& path, QJsonObject summary)
{
    if (!picture.save(path, "PNG")) {
        std::fprintf(stdout, "cannot write %s\n", path.toUtf8().constData());
        return 1;
    }
    summary.insert(QStringLiteral("width"), picture.width());
    summary.insert(QStringLiteral("height"), picture.height());
    std::fputs(QJsonDocument(summary).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

// Reads the data file as the program's open does; prints the messages of a refused file.
bool openFile(modMain::GlobalState& g, testfiles::ToolContext& tool, const QString& path,
              const platform::RecordingMessageSink& sink)
{
    g.PathFileData = path;
    modFile::DataFileRecords records;
    if (files::ReadDataFile(tool.ctx, records)) return true;
    for (const auto& m : sink.shown) std::fprintf(stdout, "%s\n", m.text.toUtf8().constData());
    return false;
}

int renderSignal(modMain::GlobalState& g, testfiles::ToolContext& tool, const QStringList& args, int width,
                 int height, bool window, int begin, int end, bool overlay,
                 const platform::RecordingMessageSink& sink)
{
    // The window is open when the file is opened, as in the program.
    signalview::frmViewSignal view(tool.ctx);
    const signalview::Layout bars = signalview::LayoutSignalWindow(
        {QSize(1000, 1000), tool.host.isChecked(QStringLiteral("mnuSignalStatusBarParameter")),
         tool.host.isChecked(QStringLiteral("mnuSignalControl")), tool.host.isChecked(QStringLiteral("mnuSignalStatusBar"))});
    view.resize(width + 1000 - bars.picture.width(), height + 1000 - bars.picture.height());
    view.FormResize();

    if (!openFile(g, tool, args[1], sink)) return 1;
    if (overlay) {
        g.Imposition = true;
        for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
            if (g.ChannelOn[modMain::ChannelSlot(n)] == 1) g.ChannelView[modMain::ChannelSlot(n)] = 1;
    }
    tool.events.notifyFileOpened();
    modMain::RefreshAll(tool.ctx, 1);

    if (window) {
        const double frames = end - begin + 1;
        const int32_t s = std::clamp(static_cast<int32_t>(std::lround(std::log2(g.DataN / frames))), 0,
                                     signalview::SliderHMaximum(g.DataN));
        view.setSliderH(s);
        view.ConfigSliderH();
        const int32_t step = signalview::ScrollStepFor(g.DataN);
        view.setHScrollPosition(begin <= 1 ? 1 : std::max(2, static_cast<int32_t>(std::lround(static_cast<double>(begin) / step))));
        modMain::RefreshAll(tool.ctx, 0);
    }
    view.flushBuild();
    return finish(view.pctSignal().image(), args[2],
                  {{"windowBegin", g.WindowBegin},
                   {"windowEnd", g.WindowEnd},
                   {"zoom", view.sliderH()},
                   {"pixelsPerFrame", view.PixelsPerFrame()}});
}

int renderSpectrum(modMain::GlobalState& g, testfiles::ToolContext& tool, const QStringList& args, int width,
                   int height, const platform::RecordingMessageSink& sink)
{
    // The window is open when the file is opened: the recompute computes its spectrum.
    spectrview::frmViewSpectr view(tool.ctx);
    const spectrview::SpectrLayout bars = spectrview::LayoutSpectrWindow(
        QSize(1000, 1000), tool.host.isChecked(QStringLiteral("mnuSpectrStatusBarParameter")),
        tool.host.isChecked(QStringLiteral("mnuSpectrStatusBar")), 0);
    view.resize(width + 1000 - bars.picture.width(), height + 1000 - bars.picture.height());
    view.FormResize();

    if (!openFile(g, tool, args[1], sink)) return 1;
    tool.events.notifyFileOpened();
    modMain::RefreshAll(tool.ctx, 1);
    view.flushBuild();

    const spectrview::SpectrCurve& c = view.curve();
    QJsonArray steps;
    for (double s : view.LineStep) steps.append(s);
    return finish(view.pctSpectr().image(), args[2],
                  {{"channel", c.channel},
                   {"lineN", c.lineN},
                   {"stepDesc", c.stepDesc},
                   {"spectrMax", c.max},
                   {"divisions", g.SpectrDivisions},
                   {"unitsPerPixel", view.UnitsPerPixel},
                   {"lineStep", steps}});
}

int renderCascade(modMain::GlobalState& g, testfiles::ToolContext& tool, const QStringList& args, int width,
                  int height, const platform::RecordingMessageSink& sink)
{
    cascadeview::frmViewSpectrum view(tool.ctx);
    // The bars take what the picture does not.
    view.resize(width, height);
    view.FormResize();
    view.resize(2 * width - view.SpectrumWidth(), 2 * height - view.SpectrumHeight());
    view.FormResize();

    if (!openFile(g, tool, args[1], sink)) return 1;
    tool.events.notifyFileOpened();
    modMain::RefreshAll(tool.ctx, 1);
    // M is found when the window opens: here, with the file's samples.
    view.FindSpectrDataMax();
    view.flushBuild();

    const cascadeview::CascadeSpectra& s = view.spectra();
    return finish(view.pctSpectrum().image(), args[2],
                  {{"count", view.count()},
                   {"blockLength", s.blockLength()},
                   {"transformLength", s.transformLength()},
                   {"stepDesc", s.stepDesc()},
                   {"M", view.M()},
                   {"xd", view.Xd()},
                   {"yd", view.Yd()}});
}

int renderOrbit(modMain::GlobalState& g, testfiles::ToolContext& tool, const QStringList& args, int width,
                int height, const platform::RecordingMessageSink& sink)
{
    // The window is open when the file is opened, its bars around a picture of W x H.
    orbitview::frmViewTraectoria view(tool.ctx);
    const bool status = tool.host.checked.contains(QStringLiteral("mnuTraectoriaStatusBar"));
    view.resize(width + orbitview::kPanBarWidth + orbitview::kSliderWidth,
                height + orbitview::kPanBarHeight + orbitview::kRangeBarHeight +
                    (status ? orbitview::kStatusBarHeight : 0));
    view.FormResize();

    if (!openFile(g, tool, args[1], sink)) return 1;
    // The signal window's scroll unit, as it sets it for the record.
    g.ScrollStep = signalview::ScrollStepFor(g.DataN);
    tool.events.notifyFileOpened();
    modMain::RefreshAll(tool.ctx, 1);
    view.flushBuild();

    const orbitview::OrbitState& s = view.state();
    static const char* const outcomes[] = {"tooSmall", "notAPair", "notDrawable", "unresolved", "drawn"};
    return finish(view.pctTraectoria().image(), args[2],
                  {{"outcome", QString::fromLatin1(outcomes[static_cast<int>(view.lastBuild().outcome)])},
                   {"caption", view.lastBuild().caption},
                   {"h", s.OrbitChannelH},
                   {"v", s.OrbitChannelV},
                   {"signH", s.SignH},
                   {"signV", s.SignV},
                   {"scale", s.ScaleXY},
                   {"unitsPerPixel", s.UnitsPerPixel},
                   {"begin", s.TraectoriaBegin},
                   {"end", s.TraectoriaEnd},
                   {"centerX", s.OrbitCenterX},
                   {"centerY", s.OrbitCenterY}});
}

int renderForma(modMain::GlobalState& g, testfiles::ToolContext& tool, const QStringList& args, int width,
                int height, const platform::RecordingMessageSink& sink)
{
    // The chart is open when the file is opened, its bars around a picture of W x H.
    rotorview::frmViewFormaRotor view(tool.ctx);
    const int bar = rotorview::RotorFrame::kBarThickness;
    view.resize(width + bar, height + 2 * bar);
    view.FormResize();

    if (!openFile(g, tool, args[1], sink)) return 1;
    tool.events.notifyFileOpened();
    modMain::RefreshAll(tool.ctx, 1);
    const int32_t result = tool.ctx.lib.FormaRotorAccount(g);
    view.flushBuild();

    const rotorview::RotorShape& s = view.shape();
    return finish(view.picture().image(), args[2],
                  {{"result", result},
                   {"error", view.errorState()},
                   {"poles", s.Polus},
                   {"forms", s.FormaN},
                   {"prPi", s.prPi(0)},
                   {"rpm", s.freq(0)},
                   {"amplitude1", s.spectrAmp(0, 1)},
                   {"phase1", s.spectrPhase(0, 1)}});
}

int renderRotor(modMain::GlobalState& g, testfiles::ToolContext& tool, const QStringList& args, int width,
                int height, const platform::RecordingMessageSink& sink, const QString& marginText,
                const std::function<rotorview::RotorFrame*(modMain::AppContext&)>& make)
{
    // The window is open when the file is opened; the bars take what the picture does not.
    std::unique_ptr<rotorview::RotorFrame> view(make(tool.ctx));
    view->resize(width, height);
    view->FormResize();
    view->resize(2 * width - view->pictureWidth(), 2 * height - view->pictureHeight());
    view->FormResize();

    if (!openFile(g, tool, args[1], sink)) return 1;
    tool.events.notifyFileOpened();
    modMain::RefreshAll(tool.ctx, 1);
    view->flushBuild();

    const rotorview::RotorShape& s = view->shape();
    return finish(view->picture().image(), args[2],
                  {{"error", view->errorState()},
                   {"poles", s.Polus},
                   {"revolutions", s.FormaN},
                   {"form", view->form()},
                   {"scale", view->ringStep()},
                   {"spectrMax", s.FormaSpectrMax},
                   {"prPi", s.prPi(0)},
                   {"margin", rotorview::PictureTextSize(marginText).width()}});
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return usage();
    int width = 500, height = 484, begin = 0, end = 0;
    bool window = false, overlay = false;
    QString viewName = QStringLiteral("signal");
    for (int i = 3; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--overlay")) {
            overlay = true;
        } else if (args[i] == QStringLiteral("--view") && i + 1 < args.size()) {
            viewName = args[++i];
        } else if (args[i] == QStringLiteral("--size") && i + 1 < args.size()) {
            if (!parsePair(args[++i], QLatin1Char('x'), width, height) || width < 1 || height < 1 || width > 16384 ||
                height > 16384)
                return usage();
        } else if (args[i] == QStringLiteral("--window") && i + 1 < args.size()) {
            if (!parsePair(args[++i], QLatin1Char(':'), begin, end) || begin < 1 || end < begin) return usage();
            window = true;
        } else {
            return usage();
        }
    }
    const bool spectrum = viewName == QStringLiteral("spectrum"), cascade = viewName == QStringLiteral("cascade");
    const bool orbit = viewName == QStringLiteral("orbit");
    const bool forma = viewName == QStringLiteral("forma");
    const bool diagram = viewName == QStringLiteral("diagram"), formaSpectr = viewName == QStringLiteral("formaspectr");
    if (!spectrum && !cascade && !orbit && !forma && !diagram && !formaSpectr && viewName != QStringLiteral("signal"))
        return usage();
    // The window and the overlay are the signal window's.
    if (viewName != QStringLiteral("signal") && (window || overlay)) return usage();

    QTemporaryDir settingsDir;
    if (qEnvironmentVariableIsEmpty("QUANDRELL_SETTINGS"))
        qputenv("QUANDRELL_SETTINGS", settingsDir.filePath(QStringLiteral("Quandrell.ini")).toLocal8Bit());
    platform::RecordingMessageSink sink;
    platform::setMessageSink(&sink);

    auto g = std::make_unique<modMain::GlobalState>();
    testfiles::ToolContext tool(*g);
    modMain::InitData(*g);
    CheckMarks marks(tool.host.checked);
    modMain::LoadConfigReg(*g, platform::settings(), marks);
    // The divisions of the spectrum range, as the main window sets them at the load.
    modMain::OutScaleSpectr(*g);

    if (spectrum) return renderSpectrum(*g, tool, args, width, height, sink);
    if (cascade) return renderCascade(*g, tool, args, width, height, sink);
    if (orbit) return renderOrbit(*g, tool, args, width, height, sink);
    if (forma) return renderForma(*g, tool, args, width, height, sink);
    if (diagram)
        return renderRotor(*g, tool, args, width, height, sink, QStringLiteral("12345"),
                           [](modMain::AppContext& c) { return new rotorview::frmViewFormaRotorDiagram(c); });
    if (formaSpectr)
        return renderRotor(*g, tool, args, width, height, sink, QStringLiteral("123456"),
                           [](modMain::AppContext& c) { return new rotorview::frmViewFormaRotorSpectr(c); });
    return renderSignal(*g, tool, args, width, height, window, begin, end, overlay, sink);
}
