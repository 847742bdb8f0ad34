// Converting decibels, balance and nanoseconds for GStreamer.
#include "platform/video/Levels.h"

#include <cmath>
#include <cstdlib>

namespace video {

namespace {
constexpr int64_t kNsPerMs = 1000000;
}

double DbToLinear(double decibels) { return std::pow(10.0, decibels / 20.0); }

double BalanceToPanorama(int percent) {
    if (percent == 0) return 0.0;
    // The simple method scales the far side by (1 - |panorama|).
    const double keep = DbToLinear(-std::abs(percent));
    const double panorama = 1.0 - keep;
    return percent > 0 ? panorama : -panorama;
}

int64_t NsToMs(int64_t nanoseconds) { return nanoseconds < 0 ? 0 : nanoseconds / kNsPerMs; }

}  // namespace video
