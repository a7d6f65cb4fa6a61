// The shaft orbit's picture: the view state the window keeps (OrbitState), the options the main
// window's orbit menu holds, and the build that draws the whole picture onto the persistent
// QImage from them: axes, frame and compass labels, the graduated grid, the notices, the raw
// orbit of the chosen frames with its marker lines or the once-per-revolution ellipse, the
// crosses at the orbit centre and the begin point, and the arrow towards an orbit centre off
// the picture. The animated build uses the same pieces frame by frame (OrbitBuilder).
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/OrbitGeometry.h"
#include "model/GlobalState.h"
#include "model/modDisplay.h"

namespace signalview {
class GdiPainter;
}

namespace orbitview {

// The fields of the window object that the drawing reads and writes.
struct OrbitState {
    int32_t PictureWidth = 0, PictureHeight = 0;
    int32_t AxisCenterX = 0, AxisCenterY = 0;
    int32_t ScaleXY = -1;
    double UnitsPerPixel = 0;
    int32_t TraectoriaBegin = 0, TraectoriaEnd = 0;
    int32_t OrbitChannelX = 0, OrbitChannelY = 0;
    int32_t OrbitChannelH = 0, OrbitChannelV = 0;
    int32_t SignH = 0, SignV = 0;
    int32_t OrbitCenterX = 0, OrbitCenterY = 0;
    bool AnimationOn = false;
    QString CursorTextX, CursorTextY;
};

// The check marks of the orbit menu and the scale slider.
struct OrbitOptions {
    bool firstHarmonic = false;  // "Оборотная траектория"
    bool centreRotor = true;     // "Центр вращения"
    bool beginPoint = true;      // "Начальная точка"
    bool cursor = false;         // "Курсор"
    int32_t slider = -1;         // -1 "Авто", else a ladder index
};

// The rotation-frequency lines of the across (h) and up (v) channel, from the window's cache.
using HarmonicSource = std::function<FirstHarmonic(int32_t h, int32_t v)>;

enum class OrbitOutcome {
    TooSmall,    // below 50 pixels: nothing drawn
    NotAPair,    // the notice; bars disabled
    NotDrawable, // a pair that cannot be drawn (sensitivity 0, no usable scale): the notice
    Unresolved,  // the grid and the directions notice
    Drawn,       // the orbit
};

struct OrbitResult {
    OrbitOutcome outcome = OrbitOutcome::TooSmall;
    bool pair = false;  // the pan bars, the range bars and the slider are enabled
    QString caption;
    // The status panels are to be written (and the arrow drawn): a resolved or unresolved pair.
    bool statusUpdated() const { return outcome == OrbitOutcome::Unresolved || outcome == OrbitOutcome::Drawn; }
};

// Steps 4 to 10 of a build, without drawing: the pair of the active channel, the automatic
// scale, the unit of the scale and the axes into `s`. The window runs it in its refresh step
// (the unit is the state's NameValScaleY from there on) and the drawing again on its copy.
struct OrbitSetup {
    OrbitOutcome outcome = OrbitOutcome::NotAPair;  // NotAPair, NotDrawable, Unresolved or Drawn
    bool pair = false;
    QString dirX, dirY;
    modMain::Dimension unit;
};
OrbitSetup SetUpOrbit(const modMain::GlobalState& g, OrbitState& s, const OrbitOptions& o);

// One build, step by step. begin() clears nothing: the caller clears the picture to its
// background first. The raw orbit is drawn either at once (drawRaw) or frame by frame
// (rawStart, then rawFrames for consecutive ranges), then finish() draws the crosses and the
// arrow.
class OrbitBuilder {
public:
    OrbitBuilder(const modMain::GlobalState& g, OrbitState& s, const OrbitOptions& o);

    // Steps 1 to 12: the frame, the grid and the notices. Returns the outcome so far: Drawn
    // means the orbit itself is to be drawn next.
    OrbitResult begin(signalview::GdiPainter& p);

    // The ellipse of the rotation lines.
    void drawFirstHarmonic(signalview::GdiPainter& p, const FirstHarmonic& a);

    // The raw orbit of TraectoriaBegin..TraectoriaEnd with its marker lines.
    void drawRaw(signalview::GdiPainter& p);
    // Frame by frame: the start point, then the frames up to `to` (inclusive) after those drawn.
    void rawStart(signalview::GdiPainter& p);
    void rawFrames(signalview::GdiPainter& p, int32_t to);
    int32_t rawDrawnTo() const { return drawnTo_; }
    int32_t rawBegin() const { return s_.TraectoriaBegin; }
    int32_t rawEnd() const { return s_.TraectoriaEnd; }

    // The crosses (raw orbit only) and the arrow.
    void finish(signalview::GdiPainter& p, bool raw);

    const OrbitMapping& mapping() const { return map_; }
    QPoint rawPoint(int32_t frame) const;

private:
    void markerLine(signalview::GdiPainter& p, int32_t frame);
    // The far ends of the marker lines of the whole range, each once.
    std::vector<QPoint> markerEnds() const;
    // The marker lines from the orbit centre to `ends`, after the orbit, then markersDone().
    void markerLines(signalview::GdiPainter& p, const std::vector<QPoint>& ends);
    // The pen as the marker lines of the whole range leave it.
    void markersDone(signalview::GdiPainter& p);

    const modMain::GlobalState& g_;
    OrbitState& s_;
    OrbitOptions o_;
    OrbitMapping map_;
    QPoint centre_, beginPoint_;
    std::vector<int32_t> markers_;  // marker frames within the range, ascending
    size_t nextMarker_ = 0;
    int32_t drawnTo_ = 0;
};

// The raw orbit's way of drawing a polyline of one-pixel solid segments in a colour: the same
// pixels as the painter's lines, written straight into its picture.
void DrawOrbitPolyline(signalview::GdiPainter& p, const std::vector<QPoint>& points, int32_t color);

// The whole build (static): clears nothing; the picture shows its background already.
OrbitResult BuildOrbitPicture(QImage& image, const modMain::GlobalState& g, OrbitState& s, const OrbitOptions& o,
                              const HarmonicSource& harmonics);

// The arrow towards the orbit centre and its text, when the centre lies off the picture.
void DrawDirectionDart(signalview::GdiPainter& p, const OrbitState& s);

}  // namespace orbitview
