// The evaluation set: synthetic donuts of known offset, measured, against the accuracy targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "measure/Measure.h"
#include "tests/measure/Donut.h"

namespace rz::test {
namespace {

using measure::Measure;
using measure::Reason;

// Offsets to find, px: none, small, typical of poor collimation, along an axis and a diagonal.
const std::pair<double, double> kOffsets[] = {{0, 0}, {0.8, -0.5}, {3.1, 1.7}, {-4.6, 2.2}, {0, -5}};

double Error(const measure::Result& r, const DonutSpec& s) {
    return std::hypot(r.offset.dx - s.dx, r.offset.dy - s.dy);
}

double AngleError(const measure::Result& r, const DonutSpec& s) {
    const double d = std::atan2(r.offset.dy, r.offset.dx) - std::atan2(s.dy, s.dx);
    return std::abs(std::remainder(d, 2 * std::numbers::pi)) * 180 / std::numbers::pi;
}

struct Condition {
    const char* name;
    std::function<void(DonutSpec&)> apply;
    int seeds;     // frames per offset; the limit is on the RMS over them
    double limit;  // px
};

// Every condition at every offset: the offset's error (RMS over the seeds) within the limit.
TEST(MeasureAccuracy, OffsetErrorWithinLimits) {
    const Condition conditions[] = {
        {"clean", [](DonutSpec&) {}, 1, 0.1},
        {"clean, small obstruction and off-grid centre", [](DonutSpec& s) { s.obstruction = 0.22, s.cx = 187.71, s.cy = 211.45; }, 1, 0.1},
        {"clean, strong seeing", [](DonutSpec& s) { s.seeing = 3; }, 1, 0.1},
        {"photon noise, peak 50", [](DonutSpec& s) { s.photonNoise = true, s.peak = 50, s.background = 5; }, 8, 0.3},
        {"4 vanes", [](DonutSpec& s) { s.vanes = 4, s.vaneDeg = 10 + 7 * s.seed; }, 4, 0.3},
        {"8-bit gamma", [](DonutSpec& s) { s.gamma8 = true, s.cx += 0.37 * s.seed; }, 4, 0.3},
        {"fringes and a central spot", [](DonutSpec& s) { s.fringes = 0.25, s.spot = 0.8; }, 1, 0.3},
        {"sky gradient", [](DonutSpec& s) { s.gradientX = 0.05, s.gradientY = -0.03; }, 1, 0.3},
        {"ring brighter on one side", [](DonutSpec& s) { s.tilt = 0.3, s.tiltDeg = 40; }, 1, 0.3},
        {"hot pixels", [](DonutSpec& s) { s.hotPixels = 40, s.photonNoise = true; }, 4, 0.3},
        {"3 vanes, noise, gamma", [](DonutSpec& s) { s.vanes = 3, s.photonNoise = true, s.peak = 80, s.gamma8 = true; }, 4, 0.3},
    };
    std::printf("%-46s %8s %8s\n", "condition", "worst px", "limit");
    for (const Condition& c : conditions) {
        double worst = 0;
        for (auto [dx, dy] : kOffsets) {
            double sum = 0;
            for (int seed = 1; seed <= c.seeds; ++seed) {
                DonutSpec s;
                s.dx = dx, s.dy = dy, s.seed = uint32_t(seed);
                c.apply(s);
                const measure::Result r = Measure(MakeDonut(s).View());
                SCOPED_TRACE(std::string(c.name) + " offset " + std::to_string(dx) + "," + std::to_string(dy) + " seed " +
                             std::to_string(seed));
                ASSERT_TRUE(r.found) << measure::ReasonText(r.reason);
                sum += Error(r, s) * Error(r, s);
            }
            const double rms = std::sqrt(sum / c.seeds);
            worst = std::max(worst, rms);
            EXPECT_LE(rms, c.limit) << c.name << " at offset " << dx << ", " << dy;
        }
        std::printf("%-46s %8.3f %8.2f\n", c.name, worst, c.limit);
    }
}
}  // namespace
}  // namespace rz::test
