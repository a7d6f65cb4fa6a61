/*
 * Computes the weight of a data window for one frame and applies it to the sample store.
 * fillBpfWindow asks windowValue once per frame and scales every slot by that weight in place, so
 * a second call compounds the first.
 */
#include "Windows.h"

#include <cmath>

#include "Numeric.h"

namespace dsp {

// Divides by n, not n - 1, so the last frame does not return to the starting value: window 1 with
// n = 4 gives 0, 0.5, 1, 0.5.
double windowValue(int32_t window, int64_t i, int64_t n) noexcept
{
    const double x = static_cast<double>(i);
    const double count = static_cast<double>(n);
    auto c = [&](double multipleOfPi) { return std::cos(multipleOfPi * x / count); };
    switch (window) {
    case 1:
        return 0.5 * (1 - c(kTwoPi));
    case 2:
        return 0.53836 - 0.46164 * c(kTwoPi);
    case 3:
        return 0.42 - 0.5 * c(kTwoPi) + 0.08 * c(kFourPi);
    case 4:
        return i <= (n - 1) / 2 ? 2 * x / count : 2 - 2 * x / count;
    case 5:
        return 0.35875 - 0.48829 * c(kTwoPi) + 0.14128 * c(kFourPi) - 0.01168 * c(kSixPi);
    case 6:
        return 1 - 1.93 * c(kTwoPi) + 1.29 * c(kFourPi) - 0.388 * c(kSixPi) +
               0.032 * c(kEightPi);
    case 7:
        return 0.355768 - 0.487396 * c(kTwoPi) + 0.144232 * c(kFourPi) - 0.012604 * c(kSixPi);
    case 8:
        return 0.3635819 - 0.4891775 * c(kTwoPi) + 0.1365995 * c(kFourPi) -
               0.0106411 * c(kSixPi);
    case 9: {
        // Below 10 frames the taper is 0 and every weight is 1.
        const int64_t taper = n / 10;
        if (i < taper)
            return 10 * x / count;
        if (n - 1 - i < taper)
            return 10 * static_cast<double>(n - 1 - i) / count;
        return 1;
    }
    default:
        return 1;
    }
}

void fillBpfWindow(int16_t* frames, int32_t frameCount, int32_t window) noexcept
{
    if (window < 1 || window > 9 || frameCount <= 0)
        return;
    for (int64_t i = 0; i < frameCount; ++i) {
        const double w = windowValue(window, i, frameCount);
        // The flat middle would be multiplied by 1, so it is skipped unchanged.
        if (window == 9 && w == 1)
            continue;
        int16_t* frame = frames + i * kChannelsPerFrame;
        for (int s = 0; s < kChannelsPerFrame; ++s)
            frame[s] = truncSaturate<int16_t>(frame[s] * w);
    }
}

}  // namespace dsp
