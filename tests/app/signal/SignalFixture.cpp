/*
 * Puts a small made-up record into a fresh application state and draws it in a signal window, so
 * that tests can check single pixels. SetUp makes the state and its colours, record() fills in
 * channels and samples, and open() builds the window on that state and draws at once, so the
 * record has to be there first. The oracle helpers hand data to a Python script for an independent
 * result.
 */
#include "SignalFixture.h"

#include <QApplication>

#include "OraclePython.h"
#include "QtTestApp.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "signal/GdiPainter.h"

namespace signaltest {

QStringList DefaultChecks()
{
    return {QStringLiteral("mnuSignalStatusBarParameter"), QStringLiteral("mnuSignalControl"),
            QStringLiteral("mnuSignalStatusBar"),          QStringLiteral("mnuSignalScaleX"),
            QStringLiteral("mnuSignalScaleY1"),            QStringLiteral("mnuSignalLineZero"),
            QStringLiteral("mnuSignalOtmetchickLine"),     QStringLiteral("mnuSignalOtmetchick"),
            QStringLiteral("mnuSignalViewColorProperty")};
}

int32_t CodedColor(int32_t color, int32_t n)
{
    return modMain::ColorWithChannelCode(color, n);
}

void SignalFixture::SetUp()
{
    // The Qt application must exist before any widget is made.
    testsupport::qtApp();
    t = std::make_unique<apptest::AppTestContext>();
    t->host.checked = DefaultChecks();
    modMain::GlobalState& s = g();
    s.AutoY0 = false;
    s.ColorBackKitSel = 0;
    s.ColorGrid = kGrid;
    s.ColorText = kText;
    s.ColorLineCenterSignal = kCentre;
    s.ColorLineOtmetchick = kPulse;
    s.ColorLinePorogOtmetchick = kThreshold;
    s.ColorLineY0Signal = kZero;
    s.ColorLineSynchro = kSynchro;
    s.ColorBeginPoint = kBeginPoint;
    s.ColorCursorRecordPosition = kRecord;
}

void SignalFixture::TearDown()
{
    // The window was built on t's context, so it has to go first.
    view.reset();
    t.reset();
}

void SignalFixture::record(int32_t frames, std::vector<int32_t> shown, int32_t rate,
                           const std::function<int16_t(int32_t, int32_t)>& f)
{
    modMain::GlobalState& s = g();
    s.DataN = frames;
    s.FreqDesc = s.FreqDescR = rate;
    s.WindowBegin = 1;
    s.WindowEnd = frames;
    s.SolidBlock = 1;
    static const int32_t palette[] = {0x0000FF, 0x00C000, 0xFF0000, 0x00C0C0, 0xC000C0, 0xC0C000, 0x404080, 0x804040};
    // Every channel is reset before the shown ones are switched on, so nothing is left over from
    // an earlier record.
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        s.ChannelOn[c] = s.ChannelView[c] = 0;
        s.ChannelType[c] = 1;
        s.ChannelSens[c] = 1;
        s.ChannelGain[c] = 0;
        s.ChannelZero[c] = 0;
        s.ChannelOffset[c] = 0;
        s.LineWidthSignal[c] = 1;
        // The palette repeats after eight channels, so 1 and 9 share a base colour and differ only
        // by the code in the low bits.
        s.ChannelColor[c] = CodedColor(palette[(n - 1) % 8], n);
    }
    for (int32_t n : shown) {
        s.ChannelOn[modMain::ChannelSlot(n)] = 1;
        s.ChannelView[modMain::ChannelSlot(n)] = 1;
    }
    s.ActiveChannel = shown.empty() ? 0 : shown.front();
    // Counts the channels switched on, so it has to follow the loop that sets them.
    modMain::AccountChannelOnN(s);
    if (f)
        for (int32_t fr = 1; fr <= frames; ++fr)
            for (int32_t n : shown) s.DataSignal[modMain::FrameSlot(fr, n)] = f(fr, n);
    t->events.notifySamplesReplaced();
}

void SignalFixture::open(int w, int h)
{
    view = std::make_unique<signalview::frmViewSignal>(t->ctx);
    view->resize(w + signalview::kBarSize, h + 3 * signalview::kBarSize + 1);
    // Qt holds back resize events while a window is hidden, so the layout is run by hand before
    // drawing.
    view->FormResize();
    draw();
}

void SignalFixture::draw()
{
    view->BuildSignal();
    // Finishes the build now, so picture() can be read as soon as draw() returns.
    view->flushBuild();
}

namespace {

QString python()
{
    return testsupport::pythonWith(QStringLiteral("numpy"));
}

}  // namespace

bool HavePython()
{
    return !python().isEmpty();
}

std::optional<QByteArray> RunOracle(const QString& script, const QByteArray& input, const QStringList& arguments)
{
    if (!HavePython()) return std::nullopt;
    return testsupport::runOracleScript(python(), QStringLiteral(SIGNAL_ORACLE_DIR "/") + script, arguments, input);
}

std::vector<int> RowsOf(const QImage& image, int x, int32_t bgr)
{
    // The match is exact, so blended edge pixels of a smoothed line do not count.
    const QRgb want = signalview::ColorFromBgr(bgr).rgb();
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == want) rows.push_back(y);
    return rows;
}

}  // namespace signaltest
