// The spectrum picture: what one drawing of the spectrum window reads (its own copy of the
// active channel's spectrum and a scene of settings, colours and menu switches) and the drawing
// itself onto the window's persistent QImage: the frequency and amplitude grids with their
// labels, the harmonic and check-frequency lines, the limit polylines, the curve as a histogram
// or a graph, and the frame. The window, the picture copy, the benchmark and qdl-render draw
// through it.
//
// The curve is drawn line by line while the lines of the first segment lie at least a pixel
// apart; closer lines are first reduced by the library to one value per picture column. Runs of
// lines that fall into one column are merged before they are drawn (a histogram bar to the
// highest of them, a graph's run to its first, extreme and last points), which leaves every
// pixel as drawing each line would.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "analysis/SpectrGeometry.h"
#include "model/GlobalState.h"

namespace modMain {
class ProgramHost;
}

namespace spectrview {

// The view's own copy of the spectrum it draws (the shared arrays are overwritten by later steps
// of the recompute), with the check-frequency results computed from it.
struct SpectrCurve {
    int32_t channel = 0;            // the channel it was computed for (0: none copied yet)
    int32_t lineN = 0;              // SpectrLineN
    int32_t max = 0;                // SpectrMax
    double stepDesc = 0;            // StepDesc
    std::vector<double> amplitude;  // line n at [n - 1], n = 1..lineN
    std::vector<double> re, im;     // line n at [n], n = 0..lineN
    ProbeResults probe;

    // Copies the shared spectrum of the channel (it must be the one the shared arrays hold).
    void copyFrom(const modMain::GlobalState& g, int32_t channel);
};

// Everything else one drawing reads.
struct SpectrScene {
    int32_t width = 0, height = 0;
    int32_t divisions = 10;                                       // SpectrDivisions
    bool fftBlock = true;                                         // BlockSizeFFTr or BlockSizeFFTa is not 0
    int32_t viewType = 1;                                         // 0 histogram, 1 graph
    int32_t harmonics = 0;                                        // harmonic lines to draw (0: "Нет")
    bool probeLines = false;                                      // "Проверочные частоты"
    int32_t evaluation = 0;                                       // assessment item checked, 0 = none
    int32_t channelType = 0, gain = 0, color = 0, lineWidth = 1;  // of the active channel
    QString parameterDimension;                                   // the unit of a derived-parameter channel
    int32_t parameterDivisor = 1;
    double freqHarmonic1 = 0;
    std::array<float, modMain::ProbeFreqPerChannel> probeFreq{};  // the active channel's
    int32_t colorGrid = 0, colorText = 0, colorGarmonic = 0xFFFFFF, colorProbe = 0xFF00FF;
    bool printMode = false;  // lines combined with AND (the copy)
    int32_t freqDesc = 0, dataN = 0, windowBegin = 0, windowEnd = 0;
    std::array<int32_t, modMain::ScaleYTableN> scaleTable{};
};

// The scene of the state and the Spectrum menu's check marks for a W x H picture.
SpectrScene SceneOf(const modMain::GlobalState& g, const modMain::ProgramHost& host, int32_t width,
                    int32_t height);

// What a drawing leaves for the cursor and the status bar.
struct SpectrDrawn {
    bool drawn = false;     // the picture was cleared and drawn (no "window too small")
    bool complete = false;  // a full scale was found: grid, curve and frame are drawn
    int32_t fullScale = 0;
    double unitsPerPixel = 0;  // amplitude units (range 0) per pixel: 4^range x full scale / H
    std::array<double, kSegments> lineStep{};
    modMain::Dimension unit;  // of the full scale
};

class SpectrPicture {
public:
    // Draws the picture onto image (scene.width x scene.height, RGB32), which shows its
    // background already. lineStep: the values of the previous drawing, kept when this one
    // stops before the curve.
    SpectrDrawn draw(QImage& image, const SpectrScene& scene, const SpectrCurve& curve,
                     const std::array<double, kSegments>& lineStep = {});

    // The top row of the curve per column, as the library's reduction left it (W + 1 entries).
    const std::vector<int32_t>& columnY() const { return columnY_; }

private:
    std::vector<int32_t> columnY_;
};

}  // namespace spectrview
