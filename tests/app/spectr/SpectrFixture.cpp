/*
 * Sets up a state, fills it with a synthetic record and draws a spectrum window on it, then lets
 * tests read pixels or compare with Python. SetUp must run first, since everything else works on
 * the state it creates. A test then calls record before open, because open draws at once from
 * whatever the state holds. After a later change to the state, draw brings the picture up to date.
 */
#include "SpectrFixture.h"

#include <QFile>

#include "OraclePython.h"
#include "QtTestApp.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "signal/GdiPainter.h"
#include "signal/PictureBox.h"

namespace spectrtest {

// Channels count from 1 and the palette repeats every four: channel 5 gives (5 - 1) % 4 = 0, the
// colour of channel 1, and differs only by its code.
int32_t ChannelColor(int32_t n)
{
    static const int32_t palette[] = {0x0000FF, 0x00A000, 0xFF0000, 0x00A0A0};
    return modMain::ColorWithChannelCode(palette[(n - 1) % 4], n);
}

void SpectrFixture::SetUp()
{
    testsupport::qtApp();
    t = std::make_unique<apptest::AppTestContext>();
    modMain::GlobalState& s = g();
    s.ColorBackKitSel = 0;
    s.ColorGrid = kGrid;
    s.ColorText = kText;
    s.ColorLinesGarmonic = kHarmonic;
    s.ColorLinesProbeFreq = kProbe;
    s.ScaleSpectr = 3;
    modMain::OutScaleSpectr(s);
    s.SpectrViewType = 0;
    s.ProbeFreq.fill(-1.0f);
    s.ProbeFreqFound.fill(0.0f);
}

// The window was built on the context's ctx, so it has to go before the context does.
void SpectrFixture::TearDown()
{
    view.reset();
    t.reset();
}

void SpectrFixture::record(int32_t frames, int32_t rate, std::vector<int32_t> on,
                           const std::function<int16_t(int32_t, int32_t)>& f)
{
    modMain::GlobalState& s = g();
    s.DataN = frames;
    s.FreqDesc = s.FreqDescR = rate;
    s.WindowBegin = 1;
    s.WindowEnd = frames;
    s.BlockSizeFFT = s.BlockSizeFFTa = s.BlockSizeFFTr = frames;
    // Resets every channel, not just those in `on`, so a second record in the same test inherits
    // no switches or gains from the first.
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        s.ChannelOn[c] = s.ChannelView[c] = 0;
        s.ChannelType[c] = 1;
        s.ChannelSens[c] = 1;
        s.ChannelGain[c] = 0;
        s.ChannelZero[c] = 0;
        s.LineWidthSpectr[c] = 1;
        s.ChannelColor[c] = ChannelColor(n);
    }
    for (int32_t n : on) s.ChannelOn[modMain::ChannelSlot(n)] = s.ChannelView[modMain::ChannelSlot(n)] = 1;
    s.ActiveChannel = on.empty() ? 0 : on.front();
    modMain::AccountChannelOnN(s);
    // Frames and channels passed to f count from 1. Channels outside `on` keep their old samples.
    for (int32_t fr = 1; fr <= frames; ++fr)
        for (int32_t n : on) s.DataSignal[modMain::FrameSlot(fr, n)] = f(fr, n);
    // Comes after the samples are written, so that whatever reacts to the notice finds the new
    // record.
    t->events.notifySamplesReplaced();
}

void SpectrFixture::open(int w, int h)
{
    view = std::make_unique<spectrview::frmViewSpectr>(t->ctx);
    view->resize(w, h);
    view->FormResize();
    draw();
}

// Flushes the build at once, so the picture can be read without running the event loop.
void SpectrFixture::draw()
{
    view->BuildSpectr();
    view->flushBuild();
}

QImage SpectrFixture::picture() const
{
    return view->pctSpectr().image();
}

int TopRow(const QImage& image, int x, int32_t bgr)
{
    for (int y = 0; y < image.height(); ++y)
        if (IsColor(image, x, y, bgr)) return y;
    return -1;
}

std::optional<OracleResult> RunOracle(const QString& script, const QStringList& args, bool needsScipy)
{
    const QString py =
        testsupport::pythonWith(needsScipy ? QStringLiteral("numpy, scipy.signal") : QStringLiteral("numpy"));
    if (py.isEmpty()) return std::nullopt;
    return testsupport::runOracleCheck(py, QStringLiteral(SPECTR_ORACLE_DIR "/") + script, args);
}

QString WriteChannel(const modMain::GlobalState& g, int32_t channel, const QString& dir)
{
    QByteArray bytes;
    bytes.reserve(g.DataN * 2);
    for (int32_t fr = 1; fr <= g.DataN; ++fr) {
        // Going through uint16_t keeps the bit pattern and makes the shift below fill with zeros:
        // -2 becomes 0xFFFE, written as FE FF.
        const auto v = static_cast<uint16_t>(g.DataSignal[modMain::FrameSlot(fr, channel)]);
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>(v >> 8));
    }
    const QString path = dir + QStringLiteral("/channel%1.bin").arg(channel);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

}  // namespace spectrtest
