// The drawing of the signal picture, layer by layer, from the global state and the signal
// menu's switches onto a persistent picture: background, centre line, marker pulse lines, zero
// line, time grid, time markers, per channel its value scale, marker thresholds and curve,
// begin point, record position, the selection layer, the filter note, the frame and the
// callout layer. No widget is involved: the window, the copy, the render tool and the
// benchmark draw through it.
//
// Two steps: PrepareSignalFrame computes, at once, everything of a drawing that others read
// (the window variables, the unit of the scales, placed zero lines, the rotation text); draw()
// then only paints, from the state and the prepared frame, and writes nothing back.
//
// A curve is a sample-and-hold staircase while the window holds no more frames than the picture
// has columns (with a square on every sample from 16 pixels per frame on), else the per-column
// envelope of the largest and smallest code; the envelope comes from the block pyramid beside
// the samples (or, as a yardstick, from the library's single pass over every frame).
#pragma once

#include <QFont>
#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/GlobalState.h"
#include "signal/EnvelopePyramid.h"
#include "signal/GdiPainter.h"

namespace signalview {

class GdiPainter;

// The check marks of the main window's Signal menu that the drawing reads.
struct SignalSwitches {
    bool scaleX = true;           // "Шкала Х": time grid
    bool scaleY1 = true;          // "Один канал": value scale of the active channel
    bool scaleYall = false;       // "Все каналы": value scale in colour and an axis per channel
    bool lineCenter = false;      // "Линия центрирования"
    bool lineZero = true;         // "Нулевая линия"
    bool otmetchickLine = true;   // "Линии отметчика"
    bool beginPoint = false;      // "Начальная точка"
    bool otmetchick = true;       // "Порог отметчика"
    bool measuring = false;       // "Пуск измерений": the record position line
};

// The window variables a drawing reads and sets.
struct SignalFrameState {
    int32_t width = 0, height = 0;  // PictureWidth, PictureHeight
    int32_t s = 0;                  // the X zoom exponent (SliderH)
    int32_t selectCenter = 0;       // SelectCenter
    // Set by PrepareSignalFrame:
    double pixelsPerFrame = 0;  // PixelsPerFrame
    double scaleK = 0;          // ScaleK of the last shown channel
    double scaleKActive = 0;    // ScaleK of the active channel
    bool markerChannel = false;  // a switched-on marker channel exists (the "FreqRotor" panel)
};

// What a drawing sets, computed without drawing: PixelsPerFrame, ScaleK, ScaleKActive and the
// marker channel into `st`; into g every zero line held to its 16-bit range and an unplaced one
// of a shown channel at mid height, the rotation speeds held at 0 or above and the rotation text
// (with a marker channel), and NameValScaleY and DimensionDivisor as the scale of the last shown
// channel gives them for the active channel's type. The marker detection has run before.
void PrepareSignalFrame(modMain::GlobalState& g, SignalFrameState& st);

// Layers of items the view adds: drawn after the record position line (the selection) and
// after the frame (the callouts).
enum SignalLayer : int { LayerSelection = 0, LayerRemarks = 1 };

class SignalPicture {
public:
    enum class EnvelopeSource {
        Pyramid,  // the block pyramid kept beside the samples (the program's way)
        Library,  // the library's single pass over every frame of every column
    };

    SignalPicture();

    // The samples changed: as a whole (the pyramid is rebuilt at the next drawing) or by a copy
    // while measuring (the blocks of the frames it wrote are updated now).
    void samplesReplaced() { stale_ = true; }
    void samplesChanged(const modMain::GlobalState& g, const modMain::SamplesChange& change);

    void setEnvelopeSource(EnvelopeSource source) { source_ = source; }
    void setFont(const QFont& font) { font_ = font; }
    const QFont& font() const { return font_; }

    // Paints the whole picture onto `image` (already cleared to its background by the caller)
    // from the state and the frame as PrepareSignalFrame left them: `layer` draws the items of a
    // layer at its place.
    void draw(const modMain::GlobalState& g, const SignalSwitches& sw, const SignalFrameState& st, QImage& image,
              const std::function<void(GdiPainter&, int)>& layer = {});

    const EnvelopePyramid& pyramid() const { return pyramid_; }

private:
    void prepareCurves(const modMain::GlobalState& g, const SignalFrameState& st);
    void staircase(const modMain::GlobalState& g, GdiPainter& p, const SignalFrameState& st, int32_t n, double scaleK);
    void envelope(const modMain::GlobalState& g, GdiPainter& p, const SignalFrameState& st, int32_t n, double scaleK);

    EnvelopePyramid pyramid_;
    bool stale_ = true;
    EnvelopeSource source_ = EnvelopeSource::Pyramid;
    ColumnCodes codes_;
    std::vector<int32_t> libraryRows_;
    PixelBatch batch_;
    QFont font_;
};

}  // namespace signalview
