/*
 * Prepares the state, samples and view settings that the orbit tests draw from. SetUp must come
 * first because g() dereferences the context it creates; record then loads the samples and maxima,
 * and draw renders them. Each record resets gains, begin points, channel colours and the marker
 * count, so a test changes those between record and draw.
 */
#include "OrbitFixture.h"

#include "QtTestApp.h"
#include "model/StateProcedures.h"
#include "signal/GdiPainter.h"

namespace orbittest {

int32_t ChannelColor(int32_t n)
{
    static const int32_t palette[] = {0x0000FF, 0x00A000, 0xFF0000, 0x00A0A0};
    // Colours repeat every four channels: n = 5 gives index 0, like n = 1. n must be at least 1,
    // since 0 would index -1.
    return modMain::ColorWithChannelCode(palette[(n - 1) % 4], n);
}

void OrbitFixture::SetUp()
{
    testsupport::qtApp();
    t = std::make_unique<apptest::AppTestContext>();
    modMain::GlobalState& st = g();
    modMain::InitData(st);
    st.ColorBackKitSel = 0;
    st.ColorGrid = kGrid;
    st.ColorText = kText;
    st.ColorLineOtmetchick = kMarker;
    st.ColorBeginPoint = kBeginPoint;
    st.AccountOffset = false;
    st.StatusFilterConst = false;
    st.TraectoriaOtmetchick = true;
    st.ProbeFreq.fill(-1.0f);
}

void OrbitFixture::TearDown()
{
    t.reset();
}

void FillOrbitRecord(modMain::GlobalState& st, int32_t frames, int32_t rate, const QString& dirX,
                     const QString& dirY, const std::function<std::pair<int16_t, int16_t>(int32_t)>& codes)
{
    st.DataN = frames;
    st.FreqDesc = st.FreqDescR = rate;
    st.WindowBegin = 1;
    st.WindowEnd = frames;
    st.SelectBegin = st.SelectEnd = 0;
    st.BlockSizeFFT = st.BlockSizeFFTa = st.BlockSizeFFTr = frames;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        st.ChannelOn[c] = st.ChannelView[c] = n <= 2 ? 1 : 0;
        st.ChannelType[c] = 0;
        st.ChannelSens[c] = 1.25f;
        st.ChannelGain[c] = 0;
        st.ChannelZero[c] = 0;
        st.ChannelBeginPoint[c] = 0;
        st.ChannelPlace[c] = QStringLiteral("П1");
        st.ChannelColor[c] = ChannelColor(n);
    }
    st.ChannelDirection[0] = dirX;
    st.ChannelDirection[1] = dirY;
    st.ActiveChannel = 1;
    modMain::AccountChannelOnN(st);
    for (int32_t f = 1; f <= frames; ++f) {
        // Called once per frame in rising order, so a callback may carry state from frame to
        // frame, such as a noise generator.
        const auto [a, b] = codes(f);
        st.DataSignal[modMain::FrameSlot(f, 1)] = a;
        st.DataSignal[modMain::FrameSlot(f, 2)] = b;
    }
    st.OtmetchickN = 0;
}

void OrbitFixture::record(int32_t frames, int32_t rate, const QString& dirX, const QString& dirY,
                          const std::function<std::pair<int16_t, int16_t>(int32_t)>& codes)
{
    FillOrbitRecord(g(), frames, rate, dirX, dirY, codes);
    t->events.notifySamplesReplaced();
    maxima();
    // The range follows the new record, while ScaleXY and the options keep their earlier values.
    s.TraectoriaBegin = 1;
    s.TraectoriaEnd = frames;
}

void OrbitFixture::maxima()
{
    t->lib.AccountSignalMax(g());
}

orbitview::OrbitResult OrbitFixture::draw(int w, int h)
{
    image = QImage(w, h, QImage::Format_RGB32);
    signalview::SetPictureResolution(image);
    image.fill(Qt::white);
    s.PictureWidth = w;
    s.PictureHeight = h;
    // Halves round to even, so a width of 203 gives 102 and 301 gives 150. Every draw recentres
    // the axes, so a pan must be applied afterwards and the picture built directly.
    s.AxisCenterX = static_cast<int32_t>(std::nearbyint(w / 2.0));
    s.AxisCenterY = static_cast<int32_t>(std::nearbyint(h / 2.0));
    return orbitview::BuildOrbitPicture(image, g(), s, o, harmonics);
}

}  // namespace orbittest
