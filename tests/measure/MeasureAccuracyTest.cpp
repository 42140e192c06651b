// The evaluation set: synthetic donuts of known offset, measured, against the accuracy targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "measure/Measure.h"
#include "tests/measure/Donut.h"

namespace rz::test {
namespace {

using measure::Measure;

// Offsets to find, px: none, small, typical of poor collimation, along an axis and a diagonal.
const std::pair<double, double> kOffsets[] = {{0, 0}, {0.8, -0.5}, {3.1, 1.7}, {-4.6, 2.2}, {0, -5}};

double Error(const measure::Result& r, const DonutParams& s) {
    return std::hypot(r.offset.dx - s.dx, r.offset.dy - s.dy);
}

struct Condition {
    const char* name;
    std::function<void(DonutParams&)> apply;
    int seeds;     // frames per offset; the limit is on the RMS over them
    double limit;  // px
};

const Condition kConditions[] = {
    {"Clean", [](DonutParams&) {}, 1, 0.1},
    {"CleanSmallObstructionOffGrid", [](DonutParams& s) { s.obstruction = 0.22, s.cx = 187.71, s.cy = 211.45; }, 1, 0.1},
    {"CleanStrongSeeing", [](DonutParams& s) { s.seeing = 3; }, 1, 0.1},
    {"PhotonNoisePeak50", [](DonutParams& s) { s.photonNoise = true, s.peak = 50, s.background = 5; }, 8, 0.3},
    {"FourVanes", [](DonutParams& s) { s.vanes = 4, s.vaneDeg = 10 + 7 * s.seed; }, 4, 0.3},
    {"Gamma8Bit", [](DonutParams& s) { s.gamma8 = true, s.cx += 0.37 * s.seed; }, 4, 0.3},
    {"FringesAndCentralSpot", [](DonutParams& s) { s.fringes = 0.25, s.spot = 0.8; }, 1, 0.3},
    {"SkyGradient", [](DonutParams& s) { s.gradientX = 0.05, s.gradientY = -0.03; }, 1, 0.3},
    {"RingBrighterOnOneSide", [](DonutParams& s) { s.tilt = 0.3, s.tiltDeg = 40; }, 1, 0.3},
    {"HotPixels", [](DonutParams& s) { s.hotPixels = 40, s.photonNoise = true; }, 4, 0.3},
    {"ThreeVanesNoiseGamma", [](DonutParams& s) { s.vanes = 3, s.photonNoise = true, s.peak = 80, s.gamma8 = true; }, 4, 0.3},
};

// Test names and failures show the condition's name, not its bytes.
void PrintTo(const Condition& c, std::ostream* os) { *os << c.name; }

class MeasureAccuracy : public testing::TestWithParam<Condition> {};

// Every offset under the condition: the offset's error (RMS over the seeds) within the limit.
TEST_P(MeasureAccuracy, OffsetErrorWithinLimit) {
    const Condition& c = GetParam();
    double worst = 0;
    for (auto [dx, dy] : kOffsets) {
        double sum = 0;
        for (int seed = 1; seed <= c.seeds; ++seed) {
            DonutParams s;
            s.dx = dx, s.dy = dy, s.seed = uint32_t(seed);
            c.apply(s);
            SCOPED_TRACE("offset " + std::to_string(dx) + ", " + std::to_string(dy) + " seed " + std::to_string(seed));
            const measure::Result r = Measure(MakeDonut(s).View());
            ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
            sum += Error(r, s) * Error(r, s);
        }
        const double rms = std::sqrt(sum / c.seeds);
        worst = std::max(worst, rms);
        EXPECT_LE(rms, c.limit) << "at offset " << dx << ", " << dy;
    }
    std::printf("%-30s worst offset error %.3f px (limit %.2f)\n", c.name, worst, c.limit);
}

INSTANTIATE_TEST_SUITE_P(Conditions, MeasureAccuracy, testing::ValuesIn(kConditions),
                         [](const testing::TestParamInfo<Condition>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rz::test
