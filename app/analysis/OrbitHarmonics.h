// The rotation-frequency lines of the orbit pair (the once-per-revolution orbit), kept by the
// orbit window for their inputs: the data generation, the two channels, the window and the
// selection, the FFT block and what else changes a line (rotation frequency, sensitivities,
// ranges, types, record length, DC removal). Panning, a new frame range, a new scale or a
// repaint draw from the kept lines; only new inputs run the two full spectra again. After a
// computation the shared spectrum and check-line results are left on the active channel.
#pragma once

#include <cstdint>

#include "analysis/OrbitGeometry.h"
#include "model/AppContext.h"

namespace orbitview {

struct HarmonicInputs {
    uint64_t generation = 0;
    int32_t h = 0, v = 0, active = 0;
    int32_t windowBegin = 0, windowEnd = 0, selectBegin = 0, selectEnd = 0;
    int32_t fftBlock = 0, dataN = 0, freqDesc = 0;
    double rotation = 0;
    float sensH = 0, sensV = 0;
    int32_t gainH = 0, gainV = 0, typeH = 0, typeV = 0;
    bool removeMean = false;
    int32_t markers = 0;
    bool operator==(const HarmonicInputs&) const = default;
};

class OrbitHarmonics {
public:
    // The lines of channels h (across) and v (up); computed when the inputs changed.
    FirstHarmonic lines(modMain::AppContext& ctx, int32_t h, int32_t v);
    // How often the spectra were computed.
    int computeCount() const { return computes_; }
    void clear() { valid_ = false; }

private:
    HarmonicInputs inputs_;
    FirstHarmonic kept_;
    bool valid_ = false;
    int computes_ = 0;
};

}  // namespace orbitview
