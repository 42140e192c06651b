/*
 * Turns an image offset into the screw whose axis lies closest to it, and into a clock hour, by
 * direction alone.
 */
#include "measure/Screw.h"

#include <cmath>
#include <numbers>

namespace rz::measure {

int32_t MarkerDegrees(int32_t number, int32_t p) { return 90 - (p + 120 * (number - 1)); }

Screw ScrewFor(double dx, double dy, int32_t p) {
    const double phi = std::atan2(-dy, dx);  // the overlay's angles count with y up
    Screw best;
    double bestCos = -1;
    for (int32_t i = 1; i <= 3; ++i) {
        const double c = std::cos(phi - MarkerDegrees(i, p) * std::numbers::pi / 180);
        // The margin keeps rounding from breaking ties: at p = 0, an offset pointing right gives
        // markers 2 and 3 both 0.866, and 2 stays.
        if (std::abs(c) > bestCos + 1e-12) {
            bestCos = std::abs(c);
            best = {i, c > 0};
        }
    }
    return best;
}

int32_t ClockHour(double dx, double dy) {
    if (dx == 0 && dy == 0) return 0;
    const double clockwiseFromUp = std::atan2(dx, -dy) * 180 / std::numbers::pi;  // -180..180
    const auto hour = static_cast<int32_t>(std::lround(clockwiseFromUp / 30));
    // Left is -90 degrees, so -3 becomes 9; up rounds to 0 and becomes 12.
    return hour <= 0 ? hour + 12 : hour;
}

}  // namespace rz::measure
