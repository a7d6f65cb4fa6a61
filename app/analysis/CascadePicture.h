// The cascade picture: what one drawing reads (the block spectra, the largest amplitude M found
// last, the depth point and a scene of settings and colours) and the drawing itself onto the
// window's persistent QImage: the outer frame, the front panel's frequency and amplitude axes,
// the depth edges, the n panel outlines and each block's spectrum in its panel, as a histogram
// or a graph, later (front) blocks over earlier ones.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

#include "analysis/CascadeGeometry.h"
#include "analysis/CascadeSpectra.h"
#include "model/GlobalState.h"
#include "model/modDisplay.h"

namespace cascadeview {

struct CascadeScene {
    int32_t width = 0, height = 0;
    int32_t xd = 0, yd = 0;
    int32_t divisions = 28;  // SpectrDivisions
    bool fftBlock = true;    // BlockSizeFFT is not 0
    bool stop = false;       // a marker channel or the overlay: the frame alone
    int32_t viewType = 1;    // 0 histogram, 1 graph
    int32_t channelType = 0, gain = 0, color = 0, lineWidth = 1;
    QString parameterDimension;  // the unit of a derived-parameter channel
    int32_t parameterDivisor = 1;
    int32_t colorGrid = 0, colorText = 0, colorCarset = 0;
    std::array<int32_t, modMain::ScaleYTableN> scaleTable{};
};
// The scene of the state for a W x H picture with the depth point (xd, yd).
CascadeScene SceneOf(const modMain::GlobalState& g, int32_t width, int32_t height, int32_t xd, int32_t yd);

// What a drawing leaves for the status bar.
struct CascadeDrawn {
    bool drawn = false;     // the picture was drawn on (no "window too small")
    bool complete = false;  // a scale was found: axes, panels and spectra are drawn
    int32_t fullScale = 0;
    modMain::Dimension unit;  // of the full scale
};

// Draws onto image (W x H, RGB32), which shows its background already. M: the largest block
// amplitude found last (range 0 units).
CascadeDrawn DrawCascade(QImage& image, const CascadeScene& scene, const CascadeSpectra& spectra, int32_t M);

}  // namespace cascadeview
