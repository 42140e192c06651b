// A stream of frames of one star, each fringe fit starting from the pattern and the sectors' fits
// of the frame before: it must read each frame as a measurement of that frame alone does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "measure/Measure.h"
#include "tests/measure/WaveEvaluation.h"

namespace rz::test {
namespace {

using measure::Measure;
using measure::MeasureParams;
using measure::Measurer;
using measure::Result;

MeasureParams Carrying() {
    MeasureParams p;
    p.fringeCarries = 19;
    return p;
}

// Noisy frames of a fringed star, each of its own noise, read in turn by one measurer: each
// reading agrees with the frame's own measurement well within its sigma (a sector's fit from
// another start may settle in another of the noise's shallow minima), the mean of the readings
// with the mean of those measurements, and each sigma with the frame's own.
TEST(CarriedFringes, EachFrameReadsAsItsOwnMeasurement) {
    struct Star {
        std::string name;
        double radius, obstruction;
        bool colour;
    };
    for (const Star& s : {Star{"radius 150 colour", 150, 0.25, true}, Star{"radius 100 mono", 100, 0.35, false}}) {
        SCOPED_TRACE(s.name);
        WaveParams p = WaveStar(s.radius, s.obstruction, 3.5, 200, s.colour);
        p.peak = 400, p.background = 20;
        Measurer stream(Carrying());
        double dx = 0, dy = 0, sigma = 0;
        constexpr uint32_t kFrames = 8;
        for (uint32_t seed = 1; seed <= kFrames; ++seed) {
            SCOPED_TRACE(seed);
            p.seed = seed;
            const measure::Image frame = MakeWaveDonut(p);
            const Result alone = Measure(frame.View()), carried = stream.Measure(frame.View());
            ASSERT_TRUE(alone.Found() && carried.Found()) << ReasonText(carried.reason);
            EXPECT_LE(std::hypot(carried.offset.dx - alone.offset.dx, carried.offset.dy - alone.offset.dy), 0.5 * alone.sigma);
            EXPECT_NEAR(carried.sigma, alone.sigma, 0.1 * alone.sigma);
            dx += (carried.offset.dx - alone.offset.dx) / kFrames, dy += (carried.offset.dy - alone.offset.dy) / kFrames;
            sigma += alone.sigma / kFrames;
        }
        EXPECT_LE(std::hypot(dx, dy), 0.1 * sigma);
    }
}

// What the stream carries is held to each new frame: the same star drawn without diffraction
// right after a fringed one (the same circles, no fringes) keeps the threshold's circles as its
// own measurement does, and a star elsewhere in the frame is searched afresh.
TEST(CarriedFringes, AFrameTheCarriedPatternDoesNotFitIsMeasuredAfresh) {
    WaveParams p = WaveStar(100, 0.35, 3.5, 200, true);
    const measure::Image fringed = MakeWaveDonut(p);
    WaveParams moved = p;
    moved.w.tiltX += 6;  // 2q * 6 = 24 px to the right
    struct Next {
        std::string name;
        measure::Image frame;
    };
    p.w.astigmatism = p.w.astigmatism45 = p.w.spherical = 0;
    for (const Next& next : {Next{"without diffraction", MakeRayDonut(p)}, Next{"elsewhere", MakeWaveDonut(moved)}}) {
        SCOPED_TRACE(next.name);
        Measurer stream(Carrying());
        ASSERT_TRUE(stream.Measure(fringed.View()).Found());
        const Result alone = Measure(next.frame.View()), carried = stream.Measure(next.frame.View());
        ASSERT_TRUE(alone.Found()) << ReasonText(alone.reason);
        EXPECT_EQ(carried.offset.dx, alone.offset.dx);
        EXPECT_EQ(carried.offset.dy, alone.offset.dy);
        EXPECT_EQ(carried.sigma, alone.sigma);
    }
}

}  // namespace
}  // namespace rz::test
