// The wave-optics generator and its truth checked against what optics says they must give: the
// closed form of pure coma, no offset from tilt, astigmatism or spherical aberration, and the
// centroid theorem tying the FFT's image to the wavefront.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/measure/WaveDonut.h"

namespace rz::test {
namespace {

WaveParams Star(double radius, double obstruction) {
    WaveParams p;
    p.size = FrameSideFor(radius);
    p.obstruction = obstruction;
    SetDiscRadius(p, radius);
    return p;
}

// Pure coma c (3 rho^2 - 2) x maps the rim of radius a onto a circle centred 2q c (6a^2 - 2) with a
// second harmonic of 6q c a^2, which moves the fitted circle by as much again: the rim's centre is
// 2q c (9a^2 - 2), so the offset is -18 q c (1 - eps^2) along the coma's axis, to first order in
// the coma against the defocus.
TEST(WaveTruth, PureComaGivesTheClosedForm) {
    struct Case {
        double radius, obstruction, comaX, comaY, q;
    };
    for (const Case& c : {Case{40, 0.2, 0.05, 0, 2}, Case{80, 0.35, -0.1, 0.06, 2}, Case{130, 0.45, 0.02, -0.15, 1.5},
                          Case{100, 0.3, 0.2, 0, 1}}) {
        SCOPED_TRACE("radius " + std::to_string(c.radius) + " coma " + std::to_string(c.comaX) + ", " + std::to_string(c.comaY));
        WaveParams p = Star(c.radius, c.obstruction);
        p.q = c.q;
        SetDiscRadius(p, c.radius);
        p.w.comaX = c.comaX, p.w.comaY = c.comaY;
        const WaveTruth t = TraceRims(p);
        const double k = -18 * p.q * (1 - c.obstruction * c.obstruction);
        const double ex = k * c.comaX, ey = k * c.comaY, length = std::hypot(ex, ey);
        EXPECT_NEAR(t.dx, ex, 0.002 * length + 1e-9);
        EXPECT_NEAR(t.dy, ey, 0.002 * length + 1e-9);
        EXPECT_NEAR(t.outer.r, c.radius, 0.01 * c.radius);
        EXPECT_NEAR(t.inner.r, c.radius * c.obstruction, 0.01 * c.radius);
    }
}

// Tilt moves both rims alike; astigmatism turns them into ellipses and spherical aberration scales
// them, each about the same centre.
TEST(WaveTruth, TiltAstigmatismAndSphericalGiveNoOffset) {
    struct Case {
        const char* name;
        void (*apply)(Wavefront&);
    };
    for (const Case& c : {Case{"tilt", [](Wavefront& w) { w.tiltX = 3.1, w.tiltY = -1.7; }},
                          Case{"astigmatism", [](Wavefront& w) { w.astigmatism = 0.8, w.astigmatism45 = -0.5; }},
                          Case{"spherical", [](Wavefront& w) { w.spherical = 0.6; }},
                          Case{"all three", [](Wavefront& w) { w.tiltX = 2, w.astigmatism45 = 0.7, w.spherical = -0.4; }}}) {
        SCOPED_TRACE(c.name);
        WaveParams p = Star(90, 0.33);
        c.apply(p.w);
        const WaveTruth t = TraceRims(p);
        EXPECT_NEAR(t.dx, 0, 1e-9);
        EXPECT_NEAR(t.dy, 0, 1e-9);
        // ... while the tilt does move the star, by 2q t.
        EXPECT_NEAR(t.outer.x - FrameCentre(p), 2 * p.q * p.w.tiltX, 1e-6);
    }
}

// The intensity-weighted centroid of an image is 2q times the mean wavefront gradient over the
// clear pupil, whatever the diffraction: the FFT's scale, sign and centre are the truth's. (Spider
// vanes are left out: their spikes reach round the FFT's periodic grid and pull the plain centroid.)
TEST(WaveFrames, CentroidIsTheMeanGradient) {
    struct Case {
        const char* name;
        double radius, obstruction;
        void (*apply)(WaveParams&);
    };
    for (const Case& c : {Case{"coma", 60, 0.35, [](WaveParams& p) { p.w.comaX = 0.15, p.w.comaY = -0.1; }},
                          Case{"tilt and coma", 50, 0.25, [](WaveParams& p) { p.w.tiltX = 4.3, p.w.comaY = 0.2; }},
                          Case{"three wavelengths, binned", 40, 0.4,
                               [](WaveParams& p) {
                                   p.wavelengths = {0.85, 1, 1.15}, p.oversample = 2, p.q = 1, p.w.comaX = -0.3;
                                   SetDiscRadius(p, 40);
                               }},
                          Case{"astigmatism and spherical", 70, 0.3, [](WaveParams& p) { p.w.astigmatism = 0.5, p.w.spherical = 0.3, p.w.comaX = 0.1; }}}) {
        SCOPED_TRACE(c.name);
        WaveParams p = Star(c.radius, c.obstruction);
        c.apply(p);
        // Light wrapped round the FFT's periodic grid would pull the centroid: room for the star where the tilt moved it.
        p.size = FrameSideFor(1.3 * c.radius + 2 * p.q * std::hypot(p.w.tiltX, p.w.tiltY));
        const measure::Image f = MakeWaveDonut(p);
        double sum = 0, sx = 0, sy = 0;
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x) sum += f.At(x, y), sx += x * f.At(x, y), sy += y * f.At(x, y);
        double ex, ey;
        MeanGradientPlace(p, ex, ey);
        // Within 0.05 px and 1 % of the shift: the pupil's hard rim, sampled, rings in the FFT's spectrum.
        const double shift = std::hypot(ex - FrameCentre(p), ey - FrameCentre(p));
        EXPECT_NEAR(sx / sum, ex, 0.05 + 0.01 * shift);
        EXPECT_NEAR(sy / sum, ey, 0.05 + 0.01 * shift);
        // The disc is where the truth puts it: its mean level is 1 inside, nothing far outside.
        const WaveTruth t = TraceRims(p);
        EXPECT_NEAR(f.At(int32_t(t.outer.x + 0.8 * t.outer.r), int32_t(t.outer.y)), 1, 0.5);
        EXPECT_LT(f.At(int32_t(t.outer.x + 1.3 * t.outer.r), int32_t(t.outer.y)), 0.05);
        EXPECT_LT(f.At(int32_t(t.inner.x), int32_t(t.inner.y + 0.5 * t.inner.r)), 0.35);
    }
}

// The long exposure is the mean of many short ones: its screens' structure function is D(r), which
// for r far below the outer scale (slowly, as (r / L0)^(1/3)) is 6.88 (r / r0)^(5/3).
TEST(WaveFrames, SeeingFollowsKolmogorovBelowTheOuterScale) {
    for (const double r : {0.01, 0.05, 0.1}) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(StructureFunction(r, 8, 1e7), 6.88 * std::pow(r * 8, 5.0 / 3), 0.02 * 6.88 * std::pow(r * 8, 5.0 / 3));
    }
    WaveParams p = Star(50, 0.35);
    p.dOverR0 = 8, p.w.comaX = 0.1;
    p.longExposure = true;
    const measure::Image mean = MakeWaveDonut(p);
    p.longExposure = false;
    std::vector<double> shorts(size_t(p.size) * size_t(p.size), 0);
    constexpr int kShort = 40;
    for (int seed = 1; seed <= kShort; ++seed) {
        p.seed = uint32_t(seed);
        const measure::Image f = MakeWaveDonut(p);
        for (size_t i = 0; i < shorts.size(); ++i) shorts[i] += f.f32[i] / kShort;
    }
    // Compared as mean levels in rings 4 px wide round the frame's centre: 40 screens leave the
    // speckle and the star's jumps averaged to a few percent there.
    double worst = 0;
    const double c = FrameCentre(p);
    for (int32_t ring = 0; ring < p.size / 2 - 4; ring += 4) {
        double a = 0, b = 0;
        int32_t count = 0;
        for (int32_t y = 0; y < p.size; ++y)
            for (int32_t x = 0; x < p.size; ++x)
                if (const double d = std::hypot(x - c, y - c); d >= ring && d < ring + 4)
                    a += mean.At(x, y), b += shorts[size_t(y) * size_t(p.size) + size_t(x)], ++count;
        worst = std::max(worst, std::abs(a - b) / count);
    }
    EXPECT_LT(worst, 0.1);
}

}  // namespace
}  // namespace rz::test
