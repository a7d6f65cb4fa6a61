/*
 * Paints the signal picture layer by layer, with later layers covering earlier ones.
 * PrepareSignalFrame has to run before draw: it places the zero lines and fills the scales in
 * SignalFrameState that draw then reads from constant state. The curves take one of two routes, a
 * staircase when a frame is at least one pixel wide and otherwise an envelope of the largest and
 * smallest code per column. For the envelope, samplesChanged keeps a pyramid of the samples
 * current or marks it stale, and prepareCurves extracts the columns of all channels from it before
 * the channel loop begins.
 */
#include "signal/SignalPicture.h"

#include <algorithm>
#include <cmath>

#include "model/ChannelTypes.h"
#include "model/DllBinding.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"
#include "signal/SignalGeometry.h"
#include "text/Numbers.h"

namespace dll {
// Takes its signature from the library's own declaration and finds the export by name. It is
// called when the envelope source is the library.
inline DllExport<decltype(::AccountDataBuildSignal)> AccountDataBuildSignal{"AccountDataBuildSignal"};
}  // namespace dll

namespace signalview {

using modMain::ChannelSlot;
using modMain::GlobalState;

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0;
constexpr int32_t kFirstAxisX = 30;  // x of the first per-channel axis; the next ones 30 apart

int32_t round32(double v)
{
    // The limit of 2^30 is half the integer's range, so adding a few pixels to a result cannot
    // overflow. NaN is handled first because clamp would let it through to an undefined cast.
    constexpr double limit = 1 << 30;
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(vb::roundHalfEven(std::clamp(v, -limit, limit)));
}

// A text height measured in twips is turned into pixels by dividing by 16: 15/16 of its pixels.
double twipsBy16(int pixels)
{
    return pixels * 15.0 / 16.0;
}

// The label of tick k: k steps of `step` in the unit of the divisor.
QString tickLabel(int32_t k, int32_t step, int32_t divisor)
{
    // Tick 3 with step 500 and divisor 1000 is labelled 1.5; a zero divisor counts as 1.
    return vb::cstr(static_cast<double>(k) * step / (divisor == 0 ? 1 : divisor));
}

// The labels of a value scale, from the top of the picture down: where the ticks lie too close
// for them all, every second (fifth, ...) from the one nearest the zero line above it.
void drawValueLabels(GdiPainter& p, const QString& scale,
                     std::vector<std::pair<ScaleTick, scalelabels::Label>> labels)
{
    // Labels arrive in the order their ticks were produced, but thinning works on neighbours, so
    // they are put in order from top to bottom first.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const auto& a, const auto& b) { return a.first.y < b.first.y; });
    std::vector<scalelabels::Label> ordered;
    std::size_t anchor = 0;
    for (const auto& [tick, label] : labels) {
        // The index is overwritten by each tick that is not negative, so it ends at the lowest of
        // them. For ticks 2, 1, 0, -1 it is 2; if all are negative it stays 0.
        if (tick.k >= 0) anchor = ordered.size();
        ordered.push_back(label);
    }
    scalelabels::DrawLabels(p, scale, ordered, anchor, scalelabels::kStackedGap);
}

void verticalLine(GdiPainter& p, int x, int height)
{
    p.line(x, 0, x, height);
}

void horizontalLine(GdiPainter& p, int y, int width)
{
    p.line(0, y, width, y);
}

}  // namespace

SignalPicture::SignalPicture() : font_(PictureFont(8)) {}

// Called after the stored samples change. A negative shift means that the whole store was
// replaced, otherwise the change is an incremental one.
void SignalPicture::samplesChanged(const GlobalState& g, const modMain::SamplesChange& change)
{
    // Blocks are built ahead of the drawing only for a pyramid in use, or for every frame anew
    // when most of them are equal (the first copy of a stream), which costs little.
    const bool whole = change.shift < 0;
    // An incremental update needs a pyramid that matches the store, so a stale one or one with
    // another frame count is only marked here and prepareCurves rebuilds it if it is needed. A
    // whole change with a known equal tail passes this test even when stale, since it rebuilds
    // from scratch.
    if ((stale_ || pyramid_.frameCount() != g.DataN) && !(whole && change.sameFrom > 0)) {
        stale_ = true;
        return;
    }
    if (whole)
        pyramid_.rebuild(g.DataSignal.data(), g.DataN, change.sameFrom);
    else
        pyramid_.update(g.DataSignal.data(), change);
    stale_ = false;
}

// Does the part of drawing that changes the global state. The zero lines are limited and placed
// before anything reads them, and st must already hold the picture's size and the horizontal
// scale.
void PrepareSignalFrame(GlobalState& g, SignalFrameState& st)
{
    const int H = st.height;
    st.pixelsPerFrame = PixelsPerFrame(st.s, st.width, modMain::FramesHeld(g));
    const int32_t active = modMain::ActiveChannelOrNone(g);
    const std::vector<int32_t> shown = ShownChannels(g);
    // Zero lines are 16-bit positions; an unplaced one of a shown channel goes to mid height.
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) g.ChannelY[ChannelSlot(n)] = ClampChannelY(g.ChannelY[ChannelSlot(n)]);
    // A height of 601 gives 300.5, which rounds to row 300.
    for (int32_t n : shown)
        if (g.ChannelY[ChannelSlot(n)] == modMain::ChannelYUnset) g.ChannelY[ChannelSlot(n)] = round32(H / 2.0);

    st.markerChannel = UpdateRotationText(g);

    const int32_t shownCount = static_cast<int32_t>(shown.size());
    // Without an active channel scaleKActive keeps its former value, so it may be read only when
    // there is one, as draw does for the begin point.
    if (active) st.scaleKActive = ScaleKFor(H, g.ChannelGain[ChannelSlot(active)], DrawingScale(g, active, shownCount));
    // Each shown channel's scale sets the unit in turn: the last one's stays.
    for (int32_t n : shown) {
        // This loop runs for its final effect on the unit in g. The value labels in draw look up
        // each channel's divisor themselves and do not depend on which channel came last.
        const int32_t scale = DrawingScale(g, n, shownCount);
        st.scaleK = ScaleKFor(H, g.ChannelGain[ChannelSlot(n)], scale);
        modMain::AccountDimension(g, scale);
    }
}

// The image should match the width and height in st, which are used for all coordinates. The layer
// callback may be empty; it is called once for the selection and once for the callouts, at fixed
// places in the order.
void SignalPicture::draw(const GlobalState& g, const SignalSwitches& sw, const SignalFrameState& st, QImage& image,
                         const std::function<void(GdiPainter&, int)>& layer)
{
    const int W = st.width, H = st.height;
    GdiPainter p(image);
    p.setFont(font_);

    // 4. Picture pen and text colour.
    p.setPen(g.ColorGrid);
    p.setTextColor(g.ColorText);

    const double ppf = st.pixelsPerFrame;
    const FrameWindow window{g.WindowBegin, g.WindowEnd};
    const int32_t active = modMain::ActiveChannelOrNone(g);
    const std::vector<int32_t> shown = ShownChannels(g);
    // At least two frames and a window in order are required. The time-based layers and the curves
    // are skipped otherwise, while the zero line, the value scales and the frame are still drawn.
    const bool haveData = modMain::FramesHeld(g) >= 2 && window.begin >= 1 && window.end >= window.begin;

    // 6. Centre line.
    if (sw.lineCenter && haveData) {
        p.setPen(g.ColorLineCenterSignal);
        verticalLine(p, CentreLineX(st.selectCenter, window, W), H);
    }

    // 7. Marker pulse lines.
    const int32_t marker = modMain::DetectChannelOtmetchick(g);
    if (marker != 0 && sw.otmetchickLine && haveData) {
        p.setPen(g.ColorLineOtmetchick);
        // The count is limited to the capacity of OtmetchickPos, so a negative or too large number
        // cannot lead outside it.
        const int32_t pulses = std::clamp(g.OtmetchickN, 0, modMain::OtmetchickPosMax);
        for (int32_t i = 0; i < pulses; ++i)
            verticalLine(p, XOfFrame(g.OtmetchickPos[static_cast<size_t>(i)], window.begin, ppf), H);
    }

    // 8. Zero line of the active channel.
    if (sw.lineZero && active) {
        p.setPen(g.ColorLineY0Signal);
        horizontalLine(p, g.ChannelY[ChannelSlot(active)], W);
    }

    // 9. Time grid.
    if (sw.scaleX && haveData) {
        p.setPen(g.ColorGrid, 1, PenStyle::Dot);
        p.setTextColor(g.ColorText);
        // One digit gives the height for all time labels.
        const int textHeight = p.textSize(QStringLiteral("0")).height();
        std::vector<scalelabels::Label> times;
        for (const GridLine& line : TimeGrid(W, modMain::SampleClockOf(g), ppf, window.begin)) {
            verticalLine(p, line.x, H);
            // With H = 600 and a text height of 16 the label starts at 600 - 15 - 1 = 584. The
            // labels are collected and drawn after the loop because their spacing can be judged
            // only for the whole row.
            times.push_back({QPoint(line.x + 1, round32(H - twipsBy16(textHeight) - 1)),
                             modMain::OutTimeSignal(g, line.seconds)});
        }
        scalelabels::DrawLabels(p, QStringLiteral("time"), times, 0, scalelabels::LabelGap(p));
    }

    // 10. Time markers.
    if (haveData) {
        // The limit keeps the index within the marker arrays, whatever count is stored.
        const int32_t markers = std::clamp(g.MarkerN, 0, modMain::MarkerMaxN);
        const modMain::SampleClock clock = modMain::SampleClockOf(g);
        const int lineHeight = p.textSize(QStringLiteral("S")).height();
        for (int32_t i = 0; i < markers; ++i) {
            if (g.MarkerOn[static_cast<size_t>(i)] == 0) continue;
            const MarkerPlace place =
                TimeMarkerX(g.MarkerDate[static_cast<size_t>(i)], g.DateTimeRecord, clock, g.RecordFrames,
                            window.begin, ppf, W);
            if (!place.shown) continue;
            const int x = round32(place.x);
            const int32_t color = g.MarkerColor[static_cast<size_t>(i)];
            p.setPen(color);
            verticalLine(p, x, H);
            p.setTextColor(color);
            // The shift counts text lines from the top, so with a line height of 13 a shift of 2
            // puts the remark at row 26 and keeps neighbouring remarks apart.
            p.textOut(round32(place.x + 1), round32(static_cast<double>(lineHeight) * g.MarkerShift[static_cast<size_t>(i)]),
                      g.MarkerRemark[static_cast<size_t>(i)]);
        }
    }

    // 11. Channels in channel order: scale, value scale, thresholds and curve.
    if (haveData) prepareCurves(g, st);
    const int32_t shownCount = static_cast<int32_t>(shown.size());
    // Moves on only after an inactive channel's axis is drawn, so the axes stand at 30, 60, 90
    // without gaps for the active channel.
    int axisX = kFirstAxisX;
    // Covers the drawing of all channels and has to be closed by endBatch after the loop, before
    // the following layers.
    p.beginBatch(batch_);
    for (int32_t n : shown) {
        const size_t c = ChannelSlot(n);
        const int32_t y0 = g.ChannelY[c];
        const int32_t scale = DrawingScale(g, n, shownCount);
        const double scaleK = ScaleKFor(H, g.ChannelGain[c], scale);
        const int32_t step = TickValue(scale);
        const int32_t divisor = modMain::DimensionOf(g, scale).divisor;

        // The active channel gets grid lines across the full width with labels at the left edge.
        // Its labels use the text colour when its own scale is switched on and the channel's
        // colour when just the scales of all channels are.
        if (n == active && (sw.scaleY1 || sw.scaleYall)) {
            p.setTextColor(sw.scaleY1 ? g.ColorText : g.ChannelColor[c]);
            p.setPen(g.ColorGrid, 1, PenStyle::Dot);
            std::vector<std::pair<ScaleTick, scalelabels::Label>> labels;
            for (const ScaleTick& t : ValueTicks(y0, H)) {
                horizontalLine(p, t.y, W);
                labels.push_back({t, {QPoint(0, t.y), tickLabel(t.k, step, divisor)}});
            }
            drawValueLabels(p, QStringLiteral("value %1").arg(n), std::move(labels));
        } else if (n != active && sw.scaleYall) {
            p.setTextColor(g.ChannelColor[c]);
            p.setPen(g.ChannelColor[c]);
            verticalLine(p, axisX, H);
            p.line(axisX - 5, y0, axisX + 5, y0);
            // The zero label is put in by hand at the zero line as tick 0, so it takes part in the
            // sorting and can serve as the anchor for thinning.
            std::vector<std::pair<ScaleTick, scalelabels::Label>> labels{
                {ScaleTick{y0, 0}, {QPoint(axisX, y0), QStringLiteral("0")}}};
            for (const ScaleTick& t : ValueTicks(y0, H)) {
                p.line(axisX - 5, t.y, axisX + 5, t.y);
                labels.push_back({t, {QPoint(axisX, t.y), tickLabel(t.k, step, divisor)}});
            }
            drawValueLabels(p, QStringLiteral("value %1").arg(n), std::move(labels));
            axisX += 30;
        }

        if (g.ChannelType[c] == channeltype::Marker && marker != 0) {
            // The thresholds are measured from the zero line of the detected marker channel but
            // use the scale of channel n. With that line at 400, a level of 1000 and a scale of
            // 0.1, the row is 300.
            const int32_t markerY = g.ChannelY[ChannelSlot(marker)];
            auto threshold = [&](int32_t color, double level, const QString& text) {
                const int y = round32(markerY - level * scaleK);
                p.setPen(color);
                horizontalLine(p, y, W);
                p.setTextColor(color);
                const QSize size = p.textSize(text);
                p.textOut(round32(W - twipsBy16(size.width()) - 15), round32(y - twipsBy16(size.height()) - 3), text);
                // Resets the text colour so that the threshold's colour does not carry over to
                // what is drawn next.
                p.setTextColor(g.ColorText);
            };
            if (sw.otmetchick)
                threshold(g.ColorLinePorogOtmetchick, g.OtmetchickLevel, QStringLiteral("Порог срабатывания отметчика"));
            if (g.InputMode == 3)
                threshold(g.ColorLineSynchro, g.SynchroAdPorog, QStringLiteral("Порог срабатывания синхронизации"));
        }

        if (haveData) {
            // A stored width of zero or less is drawn as one pixel.
            p.setPen(g.ChannelColor[c], std::max(g.LineWidthSignal[c], 1));
            // Below one pixel per frame several frames share a column, at 0.25 four of them, and a
            // line through each would cost time without showing more. The envelope keeps their
            // extremes, so short peaks stay visible.
            if (st.pixelsPerFrame < 1)
                envelope(g, p, st, n, scaleK);
            else
                staircase(g, p, st, n, scaleK);
        }
    }
    p.endBatch();

    // 12. Begin point of a runout active channel.
    if (sw.beginPoint && active && g.ChannelType[ChannelSlot(active)] == channeltype::Runout && !g.StatusFilterConst &&
        !g.AccountOffset) {
        const size_t a = ChannelSlot(active);
        const double sens = g.ChannelSens[a];
        // The sensitivity is a divisor here, so zero and non-finite values draw no line. With the
        // zero line at 300, a begin point of 80 codes (100 mV), a scale of 0.5 and a sensitivity
        // of 5, the row is 290.
        if (sens != 0 && std::isfinite(sens)) {
            p.setPen(g.ColorBeginPoint, 1, PenStyle::Dash);
            horizontalLine(p,
                           round32(g.ChannelY[a] - g.ChannelBeginPoint[a] * modMain::MillivoltPerCode * st.scaleKActive / sens),
                           W);
        }
    }

    // 13. Record position while measuring.
    if (sw.measuring && g.RecordPosition > 0 && g.RecordPosition < g.DataN) {
        // Both terms are scaled before the subtraction, so the line is placed relative to the
        // window's first frame and may fall outside the picture when that frame is not on view.
        p.setPen(g.ColorCursorRecordPosition, 2);
        verticalLine(p, round32(g.RecordPosition * ppf - window.begin * ppf), H);
    }

    // 14. The selection.
    p.setPen(g.ColorGrid);
    // The callback may leave invert mode on; it is switched off afterwards so that the note and
    // the frame are drawn in their own colours.
    if (layer) layer(p, LayerSelection);
    p.setInvert(false);

    // 15. The note of the DC filter.
    if (g.StatusFilterConst) {
        const QString note = QStringLiteral("Фильтрация постоянной составляющей");
        const QSize size = p.textSize(note);
        // For W = 800 and a text of 200 by 13 pixels the box runs from column 590 to 796 and from
        // row 5 to 19, with the text starting two pixels inside its left edge. The white fill
        // covers the curves behind the note.
        const int tw = size.width(), th = size.height();
        p.setPen(kBlack);
        p.filledRectangle(W - tw - 10, th - 8, W - 4, 2 * th - 7, kWhite);
        p.setTextColor(kBlack);
        p.textOut(W - tw - 8, th - 8, note);
    }

    // 16. The frame.
    p.setPen(g.ColorGrid);
    // Drawn after the curves, grid and selection so that they do not cover the border.
    p.rectangle(0, 0, W, H);

    // 17. The callouts.
    if (layer) layer(p, LayerRemarks);
    p.setInvert(false);
}

// Does nothing when the curves will be staircases, when the library computes the envelope, or when
// no channel is shown. Otherwise it fills codes_, from which envelope picks one slot for each
// channel.
void SignalPicture::prepareCurves(const GlobalState& g, const SignalFrameState& st)
{
    // The envelope of every channel slot at once: one pass over the window's columns.
    if (st.pixelsPerFrame >= 1 || source_ != EnvelopeSource::Pyramid || ShownChannels(g).empty()) return;
    // This is where a rebuild put off by samplesChanged takes place, so its cost falls on the
    // first drawing that needs an envelope.
    if (stale_ || pyramid_.frameCount() != g.DataN) {
        pyramid_.rebuild(g.DataSignal.data(), g.DataN);
        stale_ = false;
    }
    pyramid_.columns(g.DataSignal.data(), g.WindowBegin, g.WindowEnd, st.pixelsPerFrame, st.width, codes_);
}

// Each frame is a horizontal step at its code's row, joined to the next by a vertical line. The
// first frame of the window must exist, because it is read before the loop.
void SignalPicture::staircase(const GlobalState& g, GdiPainter& p, const SignalFrameState& st, int32_t n,
                              double scaleK)
{
    const size_t slot = ChannelSlot(n);
    const int16_t* samples = g.DataSignal.data();
    const CurveRows rows = CurveRowsFor(g, n, scaleK, g.ChannelY[slot], st.height);
    auto code = [&](int32_t f) { return samples[modMain::FrameSlot(f, n)]; };
    const double ppf = st.pixelsPerFrame;
    const int32_t first = g.WindowBegin;
    // The frame after the window, but none after the record's last.
    const int32_t last = std::min(g.WindowEnd + 1, modMain::FramesHeld(g));
    const bool squares = ppf >= 16;

    // The first step is half a frame wide, so frame f is centred on (f - first) * ppf. At 10
    // pixels per frame the first covers 0 to 5 and the second 5 to 15. This matches the cursor,
    // which rounds x / ppf to the nearest frame.
    double x = ppf / 2;
    int y = rows.row(code(first));
    p.moveTo(0, y);
    p.lineTo(round32(x), y);
    for (int32_t f = first + 1; f <= last; ++f) {
        y = rows.row(code(f));
        p.lineTo(round32(x), y);
        // x is summed as a double and rounded only for drawing, so rounding errors do not build up
        // over the window.
        x += ppf;
        const int xi = round32(x);
        p.lineTo(xi, y);
        if (squares) {
            p.moveTo(xi - 3, y - 3);
            p.lineTo(xi + 3, y - 3);
            p.lineTo(xi + 3, y + 3);
            p.lineTo(xi - 3, y + 3);
            p.lineTo(xi - 3, y - 3);
            // The square leaves the pen at its own corner; without this move the next step would
            // start there instead of on the curve.
            p.moveTo(xi, y);
        }
    }
}

// Both sources fill the same layout, two rows per column with the largest code's row at 2c and the
// smallest's at 2c + 1, so the drawing at the end is shared.
void SignalPicture::envelope(const GlobalState& g, GdiPainter& p, const SignalFrameState& st, int32_t n,
                             double scaleK)
{
    const size_t slot = ChannelSlot(n);
    const int W = st.width;
    int32_t filled = 0;
    std::vector<int32_t>& rows = libraryRows_;
    // The buffer is reused between channels and may still hold the previous one's rows beyond the
    // filled columns, so reading has to stop at filled.
    rows.resize(static_cast<size_t>(2 * W));
    if (source_ == EnvelopeSource::Library) {
        // The window's frames by the library's 1-based bounds, never past the record's last.
        const int32_t end = std::min(g.WindowEnd, modMain::FramesHeld(g));
        dll::AccountDataBuildSignal(W, g.ChannelY[slot], st.pixelsPerFrame, scaleK, static_cast<int32_t>(slot),
                                    g.DataSignal.data(), g.DataN, g.WindowBegin, end, g.ChannelType.data(),
                                    g.ChannelSens.data(), g.ChannelOffset.data(), g.ChannelGain.data(),
                                    g.ChannelZero.data(), rows.data());
        // The library's rows are limited to the same bounds that the row rule is given through the
        // picture's height.
        for (int32_t& r : rows) r = LimitRow(r, st.height);
        // The count is formed in 64 bits and an empty window becomes zero instead of negative,
        // which leaves no columns to draw.
        filled = FilledColumns(std::max<int64_t>(static_cast<int64_t>(end) - g.WindowBegin + 1, 0), st.pixelsPerFrame, W);
    } else {
        const EnvelopeRowRule rule = EnvelopeRowRuleFor(g, n, g.ChannelY[slot], scaleK, st.height);
        // These codes come from prepareCurves, which must have run for the same window and scale
        // earlier in this draw.
        filled = codes_.filled;
        for (int32_t c = 0; c < filled; ++c) {
            // The codes of all channels lie side by side within a column: with 32 channels, column
            // 2 and slot 5 are at 2 * 32 + 5 = 69.
            const size_t at = static_cast<size_t>(c) * modMain::ChannelsPerFrame + slot;
            rows[static_cast<size_t>(2 * c)] = rule.row(codes_.largest[at]);
            rows[static_cast<size_t>(2 * c + 1)] = rule.row(codes_.smallest[at]);
        }
    }
    // With no filled column rows[0] holds nothing valid to start from.
    if (filled <= 0) return;
    // Column x (1-based) of the envelope is drawn at pixel x: a stroke from its largest to its
    // smallest code, joined to the next column. Columns without frames are not drawn.
    p.moveTo(0, rows[0]);
    for (int32_t x = 1; x <= filled; ++x) {
        // Column 3 reads entries 4 and 5. The line to the first of them joins the columns, and the
        // line to the second draws the stroke.
        p.lineTo(x, rows[static_cast<size_t>(2 * (x - 1))]);
        p.lineTo(x, rows[static_cast<size_t>(2 * (x - 1) + 1)]);
    }
}

}  // namespace signalview
