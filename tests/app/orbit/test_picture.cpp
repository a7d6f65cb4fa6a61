// The orbit's picture, pixel by pixel: where the samples land, the marker lines, the crosses,
// the arrow, the notices and the guards against pairs that cannot be drawn.
#include <QRect>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "OrbitFixture.h"
#include "model/StateProcedures.h"
#include "signal/GdiPainter.h"

using namespace orbittest;
using orbitview::OrbitOutcome;

namespace {

const QString VB = QStringLiteral("ВБ"), NB = QStringLiteral("НБ"), LB = QStringLiteral("ЛБ"),
              PB = QStringLiteral("ПБ");

// A square walked corner by corner: (0, 0), (50, 0), (50, 30), (0, 30), codes of X and Y.
std::pair<int16_t, int16_t> square(int32_t f)
{
    static const std::pair<int16_t, int16_t> corners[] = {{0, 0}, {50, 0}, {50, 30}, {0, 30}};
    return corners[(f - 1) % 4];
}

}  // namespace

class OrbitPicture : public OrbitFixture {
protected:
    // A manual scale: 200 µm on a 400-pixel square is one µm (one code) per pixel.
    void manualScale(int32_t scale)
    {
        o.slider = 4;  // any ladder index: the build takes ScaleXY as the slider set it
        s.ScaleXY = scale;
    }
};

TEST_F(OrbitPicture, SamplesLandWhereTheirDirectionsPointThem)
{
    struct Row {
        QString x, y;
        QPoint corner;  // where X = 50, Y = 30 lands (axes crossing at 200, 200)
    };
    // X up ("ВБ") and Y to the left ("ПБ"): the corner is up and left; and so on.
    const Row rows[] = {{VB, PB, {170, 150}}, {VB, LB, {230, 150}}, {NB, LB, {230, 250}},
                        {LB, VB, {250, 170}}, {PB, NB, {150, 230}}};
    for (const Row& r : rows) {
        record(4, 1000, r.x, r.y, square);
        manualScale(200);
        o.centreRotor = o.beginPoint = false;
        const auto result = draw(400, 400);
        const std::string name = (r.x + QLatin1Char('-') + r.y).toStdString();
        ASSERT_EQ(result.outcome, OrbitOutcome::Drawn) << name;
        EXPECT_TRUE(result.pair);
        EXPECT_EQ(result.caption, QStringLiteral("Траектория движения вала (") + r.x + QLatin1Char('-') + r.y +
                                      QLatin1Char(')'));
        EXPECT_TRUE(IsColor(image, r.corner.x(), r.corner.y(), ChannelColor(1))) << name;
        EXPECT_DOUBLE_EQ(s.UnitsPerPixel, 1.0);
    }
    // The vertical channel of "ВБ"-"ПБ" is X, positive upwards: the walk from (0, 0) to the
    // frame of X = 50 is a vertical line from the centre up to y = 150.
    record(4, 1000, VB, PB, square);
    manualScale(200);
    draw(400, 400);
    EXPECT_EQ(s.OrbitChannelH, 2);
    EXPECT_EQ(s.OrbitChannelV, 1);
    for (int y = 151; y <= 200; ++y) EXPECT_TRUE(IsColor(image, 200, y, ChannelColor(1))) << y;
}

TEST_F(OrbitPicture, RangesOfTheChannelsAreTakenOutOfTheRawOrbit)
{
    // On range 1 a code is a quarter of a µm: 50 codes are 12.5 µm, 12 pixels (halves to even).
    record(4, 1000, LB, VB, square);
    g().ChannelGain[0] = g().ChannelGain[1] = 1;
    manualScale(200);
    draw(400, 400);
    EXPECT_TRUE(IsColor(image, 212, 192, ChannelColor(1)));  // (12.5, 7.5) µm: halves to even
    EXPECT_EQ(CountColorIn(image, QRect(230, 150, 40, 40), ChannelColor(1)), 0);
    // The automatic scale sees 12.5 µm too: 20 µm, not the 50 µm of range 0.
    o.slider = -1;
    draw(400, 400);
    EXPECT_EQ(s.ScaleXY, 20);
}

TEST_F(OrbitPicture, AutomaticScaleOfTheExampleAndItsUnit)
{
    // Largest deviations 95 and 160 µm: a 200 µm scale, shown in µm.
    record(2, 1000, LB, VB, [](int32_t f) { return f == 1 ? std::pair<int16_t, int16_t>{95, -160}
                                                          : std::pair<int16_t, int16_t>{-95, 160}; });
    s.ScaleXY = 10;
    draw(400, 400);
    EXPECT_EQ(s.ScaleXY, 200);
    EXPECT_DOUBLE_EQ(s.UnitsPerPixel, 1.0);
    // The unit is the set-up's (the window's refresh step puts it into the state; the drawing
    // writes nothing shared).
    const orbitview::OrbitSetup u = orbitview::SetUpOrbit(g(), s, o);
    EXPECT_EQ(u.outcome, orbitview::OrbitOutcome::Drawn);
    EXPECT_EQ(s.ScaleXY, 200);
    EXPECT_EQ(u.unit.name, QStringLiteral("мкм"));
    EXPECT_EQ(u.unit.divisor, 1);
    EXPECT_EQ(g().DimensionDivisor, 0);
}

TEST_F(OrbitPicture, MarkerLinesRunFromTheCentreThroughTheMarkerPoint)
{
    // A walk around the axes' crossing whose mean is the crossing itself; frame 3 at (40, 40).
    record(6, 1000, LB, VB, [](int32_t f) {
        static const std::pair<int16_t, int16_t> walk[] = {{0, 0}, {40, 0}, {40, 40}, {0, 0}, {-40, -40}, {-40, 0}};
        return walk[f - 1];
    });
    manualScale(200);
    o.centreRotor = o.beginPoint = false;
    g().OtmetchickN = 2;
    g().OtmetchickPos[0] = 3;
    g().OtmetchickPos[1] = 200;  // beyond the range: no line
    draw(400, 400);
    EXPECT_EQ(s.OrbitCenterX, 200);
    EXPECT_EQ(s.OrbitCenterY, 200);
    // From the centre through frame 3's point (240, 160) and as far again: to (280, 120).
    for (int d = 1; d < 80; ++d) EXPECT_TRUE(IsColor(image, 200 + d, 200 - d, kMarker)) << d;
    EXPECT_FALSE(IsColor(image, 280, 120, kMarker));  // the end pixel is left out
    // Without the option, or out of the range, no line at all.
    g().TraectoriaOtmetchick = false;
    draw(400, 400);
    EXPECT_EQ(CountColor(image, kMarker), 0);
    g().TraectoriaOtmetchick = true;
    s.TraectoriaBegin = 4;
    draw(400, 400);
    EXPECT_EQ(CountColor(image, kMarker), 0);
    s.TraectoriaBegin = 1;
    g().OtmetchickN = 0;
    draw(400, 400);
    EXPECT_EQ(CountColor(image, kMarker), 0);
}

TEST_F(OrbitPicture, CrossesAtTheCentreAndTheBeginPoint)
{
    record(4, 1000, LB, VB, square);
    manualScale(200);
    g().ChannelBeginPoint[0] = -100;
    g().ChannelBeginPoint[1] = 100;
    draw(400, 400);
    // The begin point at (-100, 100) µm: 100 left, 100 up; arms of 10 pixels.
    EXPECT_TRUE(IsColor(image, 100, 100, kBeginPoint));
    EXPECT_TRUE(IsColor(image, 91, 100, kBeginPoint));
    EXPECT_TRUE(IsColor(image, 100, 109, kBeginPoint));
    // The centre of the square walk: (25, 15) µm.
    EXPECT_TRUE(IsColor(image, 216, 185, ChannelColor(1)));
    o.beginPoint = false;
    draw(400, 400);
    EXPECT_EQ(CountColor(image, kBeginPoint), 0);
    // Begin point as offset: the begin point lands on the axes' crossing.
    g().AccountOffset = true;
    o.beginPoint = true;
    draw(400, 400);
    EXPECT_TRUE(IsColor(image, 200 - 9, 200, kBeginPoint));
}

TEST_F(OrbitPicture, ArrowWhenTheCentreIsOffThePictureOnly)
{
    record(4, 1000, LB, VB, [](int32_t) { return std::pair<int16_t, int16_t>{300, 0}; });
    manualScale(200);
    // 300 µm right of the axis at 200: x = 500, outside a 400-pixel picture.
    draw(400, 400);
    EXPECT_EQ(s.OrbitCenterX, 500);
    EXPECT_GT(CountColor(image, 0xFFFF00), 100);
    EXPECT_TRUE(IsColor(image, 170, 190, 0xFFFF00));  // P1 of the shaft
    // 200 µm: on the right edge, which counts as inside.
    record(4, 1000, LB, VB, [](int32_t) { return std::pair<int16_t, int16_t>{200, 0}; });
    manualScale(200);
    draw(400, 400);
    EXPECT_EQ(s.OrbitCenterX, 400);
    EXPECT_EQ(CountColor(image, 0xFFFF00), 0);
}

TEST_F(OrbitPicture, NoticesForNoPairAndUnknownDirections)
{
    record(4, 1000, LB, VB, square);
    // The last channel has no partner, nor has channel 16 with differential inputs.
    for (int32_t active : {32, 16}) {
        g().ChannelDifferential = active == 16 ? 1 : 0;
        g().ActiveChannel = active;
        const auto r = draw(400, 400);
        EXPECT_EQ(r.outcome, OrbitOutcome::NotAPair) << active;
        EXPECT_FALSE(r.pair);
        EXPECT_EQ(r.caption, QStringLiteral("Траектория движения вала"));
        EXPECT_GT(CountColorIn(image, QRect(60, 120, 280, 30), kText), 20);
        EXPECT_FALSE(r.statusUpdated());
    }
    g().ChannelDifferential = 0;
    g().ActiveChannel = 1;
    // Two directions the rule does not know: grid with all labels 0, and the notice.
    record(4, 1000, QStringLiteral("Горизонтальное"), QStringLiteral("Вертикальное"), square);
    manualScale(200);
    const auto r = draw(400, 400);
    EXPECT_EQ(r.outcome, OrbitOutcome::Unresolved);
    EXPECT_TRUE(r.statusUpdated());
    EXPECT_EQ(s.SignH, 0);
    EXPECT_EQ(s.SignV, 0);
    EXPECT_EQ(CountColor(image, ChannelColor(1)), 0);
    EXPECT_GT(CountColor(image, kGrid), 1000);  // the dotted grid
}

TEST_F(OrbitPicture, PairsThatCannotBeDrawnShowTheNoticeWithoutFailing)
{
    // A channel without sensitivity.
    record(4, 1000, LB, VB, square);
    g().ChannelSens[1] = 0;
    o.slider = -1;
    auto r = draw(400, 400);
    EXPECT_EQ(r.outcome, OrbitOutcome::NotDrawable);
    EXPECT_TRUE(r.pair);  // the slider stays usable
    EXPECT_EQ(CountColor(image, ChannelColor(1)), 0);
    // No scale yet (the stored -1) and amplitudes beyond the ladder: no scale to draw with.
    record(2, 1000, LB, VB, [](int32_t f) { return std::pair<int16_t, int16_t>{static_cast<int16_t>(f % 2 ? 8000 : -8000), 0}; });
    g().ChannelSens[0] = g().ChannelSens[1] = 0.001f;  // 10,000,000 µm
    s.ScaleXY = -1;
    r = draw(400, 400);
    EXPECT_EQ(r.outcome, OrbitOutcome::NotDrawable);
    EXPECT_EQ(s.ScaleXY, -1);
    // The slider picks a scale: drawn, the points far outside clipped.
    manualScale(5000000);
    r = draw(400, 400);
    EXPECT_EQ(r.outcome, OrbitOutcome::Drawn);
}

TEST_F(OrbitPicture, StaleFrameRangeIsHeldWithinAShorterRecord)
{
    record(4, 1000, LB, VB, square);
    manualScale(200);
    s.TraectoriaBegin = 30000;
    s.TraectoriaEnd = 32767;
    draw(400, 400);
    EXPECT_EQ(s.TraectoriaBegin, 4);
    EXPECT_EQ(s.TraectoriaEnd, 4);
    s.TraectoriaBegin = 1;
    s.TraectoriaEnd = 32767;
    draw(400, 400);
    EXPECT_EQ(s.TraectoriaEnd, 4);
    EXPECT_TRUE(IsColor(image, 225, 200, ChannelColor(1)));
}

TEST_F(OrbitPicture, LongRecordDrawnAtOnceIsTheFrameByFrameOrbit)
{
    // A record long enough to be drawn in parts: a noisy wander over the picture with steps of
    // every slope, repeated points, and jumps far off the picture and back (segments longer
    // than a short step). Drawn frame by frame through the painter it must give the same
    // picture, pixel for pixel.
    uint32_t seed = 5;
    auto rnd = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    std::vector<std::pair<int16_t, int16_t>> codes{{0, 0}};
    for (int32_t f = 2; f <= 200000; ++f) {
        const auto [x, y] = codes.back();
        std::pair<int16_t, int16_t> next(static_cast<int16_t>(std::clamp(x + rnd(21) - 10, -250, 250)),
                                         static_cast<int16_t>(std::clamp(y + rnd(21) - 10, -250, 250)));
        if (rnd(20000) == 0) next = {static_cast<int16_t>(rnd(2) != 0 ? 20000 : -20000), next.second};
        if (rnd(10) == 0) next = codes.back();
        codes.push_back(next);
    }
    record(200000, 1000, LB, VB, [&](int32_t f) { return codes[static_cast<size_t>(f - 1)]; });
    manualScale(500);
    o.centreRotor = o.beginPoint = false;
    ASSERT_EQ(draw(600, 600).outcome, OrbitOutcome::Drawn);
    const QImage atOnce = image;

    QImage byFrames(600, 600, QImage::Format_RGB32);
    signalview::SetPictureResolution(byFrames);
    byFrames.fill(Qt::white);
    {
        signalview::GdiPainter p(byFrames);
        orbitview::OrbitBuilder b(g(), s, o);
        ASSERT_EQ(b.begin(p).outcome, OrbitOutcome::Drawn);
        b.rawStart(p);
        b.rawFrames(p, s.TraectoriaEnd);
        b.finish(p, true);
    }
    EXPECT_GT(CountColor(atOnce, ChannelColor(1)), 20000);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) ASSERT_EQ(atOnce.pixel(x, y), byFrames.pixel(x, y)) << x << "," << y;
}

namespace {

// The static raw orbit as the painter draws it, frame by frame: the frame, grid and notices of
// the build, one pen line per frame from the frame before, then a marker line for every marker
// position within the range in the order of the list, the crosses and the arrow.
QImage PainterOrbit(const modMain::GlobalState& g, orbitview::OrbitState s, const orbitview::OrbitOptions& o)
{
    QImage picture(s.PictureWidth, s.PictureHeight, QImage::Format_RGB32);
    signalview::SetPictureResolution(picture);
    picture.fill(Qt::white);
    signalview::GdiPainter p(picture);
    orbitview::OrbitBuilder b(g, s, o);
    if (b.begin(p).outcome != OrbitOutcome::Drawn) return picture;
    b.rawStart(p);
    for (int32_t f = s.TraectoriaBegin + 1; f <= s.TraectoriaEnd; ++f) {
        const QPoint at = b.rawPoint(f);
        p.lineTo(at.x(), at.y());
    }
    if (g.TraectoriaOtmetchick) {
        for (int32_t i = 0; i < g.OtmetchickN; ++i) {
            const int32_t pos = g.OtmetchickPos[static_cast<size_t>(i)];
            if (pos < s.TraectoriaBegin || pos > s.TraectoriaEnd) continue;
            const QPoint at = b.rawPoint(pos);
            p.setPen(g.ColorLineOtmetchick);
            p.line(s.OrbitCenterX, s.OrbitCenterY, 2 * at.x() - s.OrbitCenterX, 2 * at.y() - s.OrbitCenterY);
        }
    }
    b.finish(p, true);
    orbitview::DrawDirectionDart(p, s);
    return picture;
}

}  // namespace

TEST_F(OrbitPicture, RawOrbitIsPixelForPixelThePaintersPolyline)
{
    // Records short and long (a long one is drawn in parts on several cores), at scales that
    // keep the orbit inside the picture or run it over the edges, panned off the centre, with
    // steps of every length about the short steps' limit, repeated frames (zero-length
    // segments), a single frame, far jumps, marker lines (repeated and out of order) and
    // channel colours of every kind. Picture sides that are no multiple of 8 or 16.
    using Codes = std::function<std::pair<int16_t, int16_t>(int32_t)>;
    uint32_t seed = 17;
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    // A shaft orbit of about 300 x 200 codes wandering slowly, with noise of +-noise codes.
    auto shaft = [](int noise) {
        return Codes([noise](int32_t f) {
            const double t = (f - 1) / 1000.0, w = 6.283185307179586 * 2 * t, drift = 40 * std::sin(t / 50);
            const int n = static_cast<int>((static_cast<uint32_t>(f) * 2654435761u >> 16) % static_cast<uint32_t>(2 * noise + 1)) - noise;
            return std::pair<int16_t, int16_t>(static_cast<int16_t>(std::lround(150 * std::cos(w) + drift + n)),
                                               static_cast<int16_t>(std::lround(100 * std::sin(w + 0.3) - drift - n)));
        });
    };
    // A random walk with steps up to +-reach codes; now and then a frame repeats or jumps far.
    auto walk = [&](int32_t frames, int reach, int jumpOneIn) {
        auto codes = std::make_shared<std::vector<std::pair<int16_t, int16_t>>>();
        codes->push_back({0, 0});
        for (int32_t f = 2; f <= frames; ++f) {
            auto [x, y] = codes->back();
            std::pair<int16_t, int16_t> next(static_cast<int16_t>(std::clamp(x + rnd(2 * reach + 1) - reach, -300, 300)),
                                             static_cast<int16_t>(std::clamp(y + rnd(2 * reach + 1) - reach, -300, 300)));
            if (rnd(8) == 0) next = codes->back();
            if (jumpOneIn > 0 && rnd(jumpOneIn) == 0) next.first = static_cast<int16_t>(rnd(2) != 0 ? 30000 : -30000);
            codes->push_back(next);
        }
        return Codes([codes](int32_t f) { return (*codes)[static_cast<size_t>(f - 1)]; });
    };
    // Steps of exactly +-n codes along both axes and diagonals, n = 1..40, each once.
    auto everyStep = Codes([](int32_t f) {
        const int i = (f - 1) / 2, n = i % 40 + 1, dir = (i / 40) % 8;
        static const int dirs[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        const int k = (f - 1) % 2;  // from the centre out and back
        return std::pair<int16_t, int16_t>(static_cast<int16_t>(k * n * dirs[dir][0] + (dir * 7 % 5) * k),
                                           static_cast<int16_t>(k * n * dirs[dir][1] - (n % 3) * k));
    });
    struct Case {
        const char* name;
        int32_t frames;
        Codes codes;
        int32_t scale;
        int w, h;
        QPoint pan;                    // the axes' crossing moved from the picture's centre
        std::vector<int32_t> markers;  // marker frames, as listed
        int32_t colour;
    };
    std::vector<int32_t> everyRevolution;
    for (int32_t f = 1; f <= modMain::DataNGlobal; f += 500) everyRevolution.push_back(f);
    const QPoint centred(0, 0);
    const Case cases[] = {
        {"single frame", 1, shaft(0), 500, 203, 157, centred, {}, ChannelColor(1)},
        {"square", 4, square, 200, 400, 400, centred, {2, 2}, ChannelColor(2)},
        {"every step length", 640, everyStep, 100, 301, 299, centred, {3, 7}, 0x000001},
        {"repeated frames", 3000, walk(3000, 2, 0), 200, 251, 263, centred, {2999, 5, 1000}, 0xFFFFFF},
        {"short walk off the edges", 20000, walk(20000, 20, 500), 100, 333, 217, centred, {20000, 1, 77}, 0x00FF00},
        {"million frames", modMain::DataNGlobal, shaft(10), 500, 900, 900, centred, everyRevolution, ChannelColor(1)},
        {"million frames clipped", modMain::DataNGlobal, shaft(10), 50, 613, 587, centred, {400000, 10, 400000},
         ChannelColor(3)},
        {"million frames panned", modMain::DataNGlobal, shaft(3), 200, 457, 401, QPoint(290, -230), {999999},
         ChannelColor(4)},
        {"long walk with far jumps", 300000, walk(300000, 18, 3000), 200, 555, 381, centred, {150000, 1, 299999},
         0x123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record(c.frames, 1000, LB, VB, c.codes);
        manualScale(c.scale);
        g().ChannelColor[0] = c.colour;
        g().OtmetchickN = static_cast<int32_t>(c.markers.size());
        for (size_t i = 0; i < c.markers.size(); ++i) g().OtmetchickPos[i] = c.markers[i];
        ASSERT_EQ(draw(c.w, c.h).outcome, OrbitOutcome::Drawn);
        s.AxisCenterX += c.pan.x();
        s.AxisCenterY += c.pan.y();
        if (!c.pan.isNull()) {
            image.fill(Qt::white);
            ASSERT_EQ(orbitview::BuildOrbitPicture(image, g(), s, o, harmonics).outcome, OrbitOutcome::Drawn);
        }
        const QImage reference = PainterOrbit(g(), s, o);
        if (c.frames > 1) {
            EXPECT_GT(CountColor(reference, c.colour), 0);
        }
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) ASSERT_EQ(image.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(OrbitPicture, TooSmallAPictureIsLeftAlone)
{
    record(4, 1000, LB, VB, square);
    manualScale(200);
    EXPECT_EQ(draw(49, 400).outcome, OrbitOutcome::TooSmall);
    EXPECT_EQ(CountColor(image, kGrid), 0);
    EXPECT_EQ(draw(50, 50).outcome, OrbitOutcome::Drawn);
}

TEST(OrbitRaster, PolylineIsPixelForPixelThePaintersLines)
{
    // Noisy short steps (every slope), long jumps, points off the picture and repeated points.
    uint32_t seed = 99;
    auto rnd = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    std::vector<QPoint> points{{150, 100}};
    for (int i = 0; i < 4000; ++i) {
        QPoint next = points.back() + QPoint(rnd(21) - 10, rnd(21) - 10);
        if (rnd(50) == 0) next = QPoint(rnd(2600) - 1000, rnd(2400) - 1000);
        if (rnd(30) == 0) next = points.back();
        points.push_back(next);
    }
    points.push_back({-5000, 90});
    points.push_back({5000, 110});
    QImage fast(300, 200, QImage::Format_RGB32), reference(300, 200, QImage::Format_RGB32);
    fast.fill(Qt::white);
    reference.fill(Qt::white);
    {
        signalview::GdiPainter p(fast);
        orbitview::DrawOrbitPolyline(p, points, ChannelColor(3));
    }
    {
        signalview::GdiPainter p(reference);
        p.setPen(ChannelColor(3));
        p.moveTo(points[0].x(), points[0].y());
        for (size_t i = 1; i < points.size(); ++i) p.lineTo(points[i].x(), points[i].y());
    }
    EXPECT_GT(CountColor(reference, ChannelColor(3)), 1000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(fast.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
}
