// The display helpers in the form the windows call them: reading (and, for the unit and the
// spectrum scale, writing) the global state passed in.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

#include "model/GlobalState.h"
#include "model/modDisplay.h"

namespace modMain {

// What the time texts read of the state. Every text and place of a sample's time (the time
// axis, the information bar, the time markers, the orbit) goes through this.
TimeAxis TimeAxisOf(const GlobalState& g);

QString OutTimeSignal(const GlobalState& g, double seconds);
QString OutTimeSample(const GlobalState& g, int32_t n, bool absolute);
QString OutTimeLength(const GlobalState& g, int32_t frames);
SampleClock SampleClockOf(const GlobalState& g);

// The unit and divisor of the active channel for the Y scale value v; no active channel gives
// "" and 1.
Dimension DimensionOf(const GlobalState& g, int32_t v);
// The same into NameValScaleY and DimensionDivisor.
void AccountDimension(GlobalState& g, int32_t v);

// Frequency-range text of ScaleSpectr; sets SpectrDivisions for a known range.
QString OutScaleSpectr(GeneralState& g);

// The view's persistent picture gets the background of the selected scheme (ColorBackKitSel,
// ColorBackKit).
void BuildBackground(const ColorsAndSynchro& g, QImage& picture, QSize size, int mode);

}  // namespace modMain
