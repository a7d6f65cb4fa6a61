// Scale labels that would run into each other are left out, every second, fifth, ... from an
// anchor: the rule on boxes along a line, stacked and round a circle; then the cascade's
// picture at its opening size, whose frequency and amplitude labels each stand clear of their
// neighbours (read from the picture's text pixels), and at a large size, where all are drawn
// (both saved for review: build/screenshots/cascade-labels-WxH.png); the spectrum's frequency
// labels likewise in the third of a window beside the cascade (spectrum-labels-WxH.png).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

#include "PaintedLabels.h"
#include "SpectrFixture.h"
#include "analysis/CascadePicture.h"
#include "analysis/SpectrPicture.h"
#include "model/StateProcedures.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"

using namespace cascadeview;

namespace {

// ---- The rule ----------------------------------------------------------------------------

// n boxes w x 10 side by side, `pitch` apart.
std::vector<QRectF> row(int n, double pitch, double w)
{
    std::vector<QRectF> out;
    for (int i = 0; i < n; ++i) out.emplace_back(i * pitch, 0, w, 10);
    return out;
}

// n boxes 20 x h one above the other, `pitch` apart.
std::vector<QRectF> column(int n, double pitch, double h)
{
    std::vector<QRectF> out;
    for (int i = 0; i < n; ++i) out.emplace_back(0, i * pitch, 20, h);
    return out;
}

// n boxes 12 x 12 centred on a circle of radius r, the first at the top.
std::vector<QRectF> circle(int n, double r)
{
    std::vector<QRectF> out;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n - M_PI / 2;
        out.emplace_back(r * std::cos(t) - 6, r * std::sin(t) - 6, 12, 12);
    }
    return out;
}

std::vector<int> shownOf(const std::vector<bool>& shown)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i]) out.push_back(static_cast<int>(i));
    return out;
}

struct RuleCase {
    const char* what;
    std::vector<QRectF> boxes;
    std::size_t anchor;
    bool ring;
    std::vector<int> shown;
};

TEST(ScaleLabels, EverySecondFifthOrTenthFromTheAnchorAsTheRoomAllows)
{
    const double gap = 3;
    const RuleCase cases[] = {
        {"room for all", row(11, 20, 10), 0, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"every second from the first", row(11, 10, 12), 0, false, {0, 2, 4, 6, 8, 10}},
        {"every second from the anchor", row(11, 10, 12), 9, false, {1, 3, 5, 7, 9}},
        {"every fifth", row(29, 5, 18), 0, false, {0, 5, 10, 15, 20, 25}},
        {"stacked, from the 0 at the foot", column(11, 6, 13), 10, false, {0, 5, 10}},
        {"every tenth", row(29, 3, 25), 0, false, {0, 10, 20}},
        {"the anchor alone", row(4, 1, 100), 1, false, {1}},
        {"round a circle, every second", circle(8, 16), 0, true, {0, 2, 4, 6}},
        // 0, 2, 4, 6, 8: the last would stand next to the first.
        {"round a circle, the last giving way", circle(9, 16), 0, true, {0, 2, 4, 6}},
        {"round a circle, room for all", circle(8, 60), 0, true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"no labels", {}, 0, false, {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownOf(scalelabels::ShownLabels(c.boxes, c.anchor, gap, c.ring)), c.shown);
    }
}

// ---- The cascade's picture -----------------------------------------------------------------

constexpr int32_t kText = 0x0000FF;    // the labels
constexpr int32_t kCarset = 0x00C000;  // ticks, depth edges and panels
constexpr int32_t kGrid = 0xC00000;    // the outer frame

QImage whitePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    signalview::SetPictureResolution(image);
    image.fill(Qt::white);
    return image;
}

CascadeScene sceneOf(int w, int h)
{
    modMain::GlobalState g;
    modMain::InitData(g);
    CascadeScene s;
    s.width = w;
    s.height = h;
    const QPoint depth = DepthPoint(w, h, kDefaultXc, kDefaultYc);
    s.xd = depth.x();
    s.yd = depth.y();
    s.divisions = 28;
    s.channelType = 1;
    s.colorText = kText;
    s.colorCarset = kCarset;
    s.colorGrid = kGrid;
    s.scaleTable = g.ScaleYTable;
    return s;
}

// Runs of the text's pixels along one direction within a rectangle: where the text stands
// along x (columns) or y (rows), runs that leave fewer than `apart` empty lines between them
// counted as one.
std::vector<std::pair<int, int>> textRuns(const QImage& image, const QRect& r, bool alongX, int apart)
{
    const QRgb text = signalview::ColorFromBgr(kText).rgb();
    std::vector<std::pair<int, int>> runs;
    int empty = apart;
    const int first = alongX ? r.left() : r.top(), last = alongX ? r.right() : r.bottom();
    for (int a = first; a <= last; ++a) {
        bool ink = false;
        for (int b = alongX ? r.top() : r.left(); b <= (alongX ? r.bottom() : r.right()) && !ink; ++b)
            ink = image.pixel(alongX ? a : b, alongX ? b : a) == text;
        if (!ink) {
            ++empty;
            continue;
        }
        if (empty >= apart || runs.empty())
            runs.emplace_back(a, a);
        else
            runs.back().second = a;
        empty = 0;
    }
    return runs;
}

int widest(const std::vector<std::pair<int, int>>& runs)
{
    int w = 0;
    for (const auto& [a, b] : runs) w = std::max(w, b - a + 1);
    return w;
}

TEST(ScaleLabels, TheCascadesLabelsStandClearAtItsOpeningSizeAndAllAreDrawnWhenLarge)
{
    struct Size {
        int w, h;
        bool all;  // every label drawn
    };
    for (const Size& size : {Size{354, 187, false}, Size{1400, 800, true}}) {
        SCOPED_TRACE(size.w);
        QImage image = whitePicture(size.w, size.h);
        const CascadeDrawn drawn = DrawCascade(image, sceneOf(size.w, size.h), CascadeSpectra(), 37);
        ASSERT_TRUE(drawn.complete);
        QDir().mkpath(QStringLiteral(SPECTR_SCREENSHOT_DIR));
        image.save(QStringLiteral(SPECTR_SCREENSHOT_DIR "/cascade-labels-%1x%2.png").arg(size.w).arg(size.h));
        // The picture's font: a label's text is no taller, "1000" no wider.
        QImage probe = whitePicture(1, 1);
        signalview::GdiPainter p(probe);
        p.setFont(signalview::PictureFont(8));
        const QSize digits = p.textSize(QStringLiteral("1000"));
        const int W = size.w, H = size.h;

        // Frequencies under the front panel, 0 .. 1000: groups of digits apart by a blank.
        const auto frequencies = textRuns(image, QRect(0, H - digits.height(), W, digits.height()), true, 3);
        EXPECT_LE(widest(frequencies), digits.width());
        if (size.all)
            EXPECT_EQ(frequencies.size(), 29u);
        else
            EXPECT_GE(frequencies.size(), 3u);
        // Amplitudes 50, 45, .. 5 and 0 left of it: each label its own lines.
        const auto amplitudes = textRuns(image, QRect(0, 0, kMargin, H - digits.height()), false, 1);
        EXPECT_LE(widest(amplitudes), digits.height());
        // The 0 at the panel's foot is always written.
        ASSERT_FALSE(amplitudes.empty());
        EXPECT_GE(amplitudes.back().first, H - kMargin);
        if (size.all)
            EXPECT_EQ(amplitudes.size(), 11u);
        else
            EXPECT_GE(amplitudes.size(), 2u);
    }
}

// The spectrum's frequency labels, 0 .. 1000 Hz on 28 divisions: in the third of a 1366-pixel
// window (the spectrum beside the cascade or the orbit, 447 pixels) the labels from 100 Hz on
// are wider than their divisions; every second (fifth, ...) from the 0 is written, each at its
// grid line and clear of the next; at a large size all 29 are written.
TEST(ScaleLabels, TheSpectrumsFrequencyLabelsStandClearInAThirdOfTheWindowAndAllAreDrawnWhenLarge)
{
    struct Size {
        int w, h;
        bool all;
    };
    for (const Size& size : {Size{447, 300, false}, Size{1900, 300, true}}) {
        SCOPED_TRACE(size.w);
        modMain::GlobalState g;
        modMain::InitData(g);
        spectrview::SpectrScene s;
        s.width = size.w;
        s.height = size.h;
        s.divisions = 28;
        s.channelType = 1;
        s.colorText = kText;
        s.colorGrid = kGrid;
        s.scaleTable = g.ScaleYTable;
        s.probeFreq.fill(-1.0f);
        spectrview::SpectrCurve curve;
        curve.stepDesc = 1;
        curve.lineN = 1000;
        curve.amplitude.assign(1001, 30.0);
        curve.max = 30;
        QImage image = whitePicture(size.w, size.h);
        scalelabels::DrawnLabels record;
        spectrview::SpectrPicture picture;
        ASSERT_TRUE(picture.draw(image, s, curve, {}).drawn);
        image.save(
            QStringLiteral(SPECTR_SCREENSHOT_DIR "/spectrum-labels-%1x%2.png").arg(size.w).arg(size.h));
        EXPECT_EQ(testsupport::OverlappingLabels(record.scales).join(u'\n').toStdString(), "");
        const scalelabels::DrawnScale* frequencies =
            testsupport::ScaleNamed(record.scales, QStringLiteral("frequency"));
        ASSERT_NE(frequencies, nullptr);
        ASSERT_FALSE(frequencies->texts.isEmpty());
        EXPECT_EQ(frequencies->texts.front(), QStringLiteral("0"));
        // The written labels read from the picture's text pixels along its foot: groups of digits
        // apart by a blank, one for each label written within the picture (the label of the
        // last line, at the right edge, falls outside it), none wider than "1000".
        const auto inside = std::count_if(frequencies->ink.begin(), frequencies->ink.end(),
                                          [&](const QRect& r) { return r.left() < size.w; });
        QImage probe = whitePicture(1, 1);
        signalview::GdiPainter p(probe);
        p.setFont(signalview::PictureFont(8));
        const QSize digits = p.textSize(QStringLiteral("1000"));
        const auto runs =
            textRuns(image, QRect(0, size.h - digits.height(), size.w, digits.height()), true, 3);
        EXPECT_EQ(static_cast<std::ptrdiff_t>(runs.size()), inside);
        EXPECT_LE(widest(runs), digits.width());
        if (size.all)
            EXPECT_EQ(frequencies->texts.size(), 29);
        else
            EXPECT_GE(frequencies->texts.size(), 5);
    }
}

}  // namespace
