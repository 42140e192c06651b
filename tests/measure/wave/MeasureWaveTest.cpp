// The measurement on stars made by wave optics, against the rims traced through the wavefront.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "measure/Measure.h"
#include "tests/measure/WaveEvaluation.h"

namespace rz::test {
namespace {

using measure::Measure;
using measure::Result;

// Drawn by geometry alone, the stars of the clean set without their astigmatism and spherical
// aberration (which dim the disc toward its rim) read the traced truth: the truth and the
// measurement agree on what an offset is, and whatever the wave-optics frames add is diffraction.
TEST(MeasureWave, RayTracedStarsReadTheTracedTruth) {
    for (WaveCase c : CleanWaveCases()) {
        SCOPED_TRACE(c.name);
        c.p.w.astigmatism = c.p.w.astigmatism45 = c.p.w.spherical = 0;
        const WaveTruth t = TraceRims(c.p);
        const Result r = Measure(MakeRayDonut(c.p).View());
        ASSERT_TRUE(r.Found()) << ReasonText(r.reason);
        EXPECT_LE(WaveError(r, t), 0.02 + 0.003 * std::hypot(t.dx, t.dy));
    }
}

// A collimated telescope reads collimated through the fringes, the colour and the aberrations
// that move no shadow.
TEST(MeasureWave, NoComaReadsNoOffset) {
    for (const WaveCase& c : CleanWaveCases()) {
        if (std::hypot(c.p.w.comaX, c.p.w.comaY) > 0) continue;
        SCOPED_TRACE(c.name);
        const WaveTruth t = TraceRims(c.p);
        const Result r = Measure(MakeWaveDonut(c.p).View());
        ASSERT_TRUE(r.Found()) << ReasonText(r.reason);
        EXPECT_LE(WaveError(r, t), 0.05);
    }
}

// Where the shadow spans two fringe widths or more, its edges and the disc's are placed where the
// geometry puts them through the fringes, the colour and the blur of seeing, to the limits a
// collimation needs: mild seeing blurs the fringes, a long exposure at D/r0 8 blurs them away and
// leaves each edge lopsided (the threshold's circles read 0.84 of the offset there). Smaller
// shadows bend within a fringe and keep the threshold's edges, which read the offset up to 40 %
// wrong; at D/r0 15 the blurred edges still read 0.9 of it.
TEST(MeasureWave, FringedEdgesReadTheTracedTruth) {
    std::vector<WaveCase> cases;
    for (const WaveCase& c : CleanWaveCases())
        if (DiscRadius(c.p) >= 80 && c.p.obstruction >= 0.25) cases.push_back(c);
    const size_t clean = cases.size();
    for (const WaveCase& c : LongExposureCases())
        if (c.p.dOverR0 <= 8) cases.push_back(c);
    ASSERT_GE(clean, 12u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const WaveCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const WaveTruth t = TraceRims(c.p);
        const Result r = Measure(MakeWaveDonut(c.p).View());
        ASSERT_TRUE(r.Found()) << ReasonText(r.reason);
        const double truth = std::hypot(t.dx, t.dy);
        if (i < clean) EXPECT_LE(WaveError(r, t), 0.05 + 0.03 * truth);
        else EXPECT_LE(WaveError(r, t), 0.1 + 0.05 * truth);
    }
}

// With photon noise, sigma covers the error: on fringed edges the sectors' scatter about the
// fitted circles (not the threshold's, whose rough edges the fit leaves behind), and through a
// long exposure whose seeing blurred the fringes away, that and the share of the correction the
// blur's model may miss.
TEST(MeasureWave, SigmaCoversTheError) {
    std::vector<WaveCase> cases = PhotonNoiseCases();
    for (WaveCase c : LongExposureCases())
        if (c.p.dOverR0 == 8) c.p.peak = 400, c.p.background = 20, cases.push_back(c);
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WaveScatter s = ScatterOf(c.p, kShortFrames);
        EXPECT_EQ(s.measured, kShortFrames);
        EXPECT_GE(s.Ratio(), 0.7);
        EXPECT_LE(s.Ratio(), 1.4);
    }
}

// A brightness curve (a camera's or a screen's exponent on the linear level) moves no edge. On
// the largest discs the fringes are fitted, the curve is undone, and the offset changes by less
// than 1 %; smaller discs and shadows keep the threshold's edges, which a curve still moves.
TEST(MeasureWave, BrightnessCurvesMoveNoEdge) {
    for (const WaveCase& c : CleanWaveCases()) {
        if (DiscRadius(c.p) < 150 || std::hypot(c.p.w.comaX, c.p.w.comaY) == 0) continue;
        const measure::Image frame = MakeWaveDonut(c.p);
        const Result linear = Measure(frame.View());
        ASSERT_TRUE(linear.Found()) << ReasonText(linear.reason);
        for (const double exponent : kGammaExponents) {
            SCOPED_TRACE(c.name + ", exponent " + std::to_string(exponent));
            const Result r = Measure(GammaRemap(frame, exponent).View());
            ASSERT_TRUE(r.Found()) << ReasonText(r.reason);
            EXPECT_LT(std::hypot(r.offset.dx - linear.offset.dx, r.offset.dy - linear.offset.dy), 0.01 * linear.offset.px);
        }
    }
}

// A single short exposure through seeing is ragged, not empty: measured, with a sigma as large as
// its scatter, which the air's own coma makes pixels wide.
TEST(MeasureWave, ShortExposuresAreMeasured) {
    for (const WaveCase& c : ShortExposureCases()) {
        SCOPED_TRACE(c.name);
        const WaveScatter s = ScatterOf(c.p, kShortFrames);
        EXPECT_EQ(s.tooNoisy, 0);
        EXPECT_EQ(s.measured, kShortFrames);
        EXPECT_GE(s.Ratio(), 0.7);
        EXPECT_LE(s.Ratio(), 1.5);
    }
}

}  // namespace
}  // namespace rz::test
