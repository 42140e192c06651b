// The coma in waves, read back from stars made by wave optics with a coma known in waves. The truth
// is the RMS of the generator's coma over its clear pupil with the tilt it carries there taken out,
// summed over the pupil's grid: nothing of the closed form the conversion uses.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/Coma.h"
#include "tests/measure/WaveEvaluation.h"

namespace rz::test {
namespace {

// 2.2 um pixels at f/8 sample 550 nm at 2 px per lambda/D, as the generator's frames are drawn.
constexpr double kPixelUm = 2.2, kFRatio = 8;
const measure::Optics kOptics{kPixelUm, kFRatio};

// The RMS of the coma term alone over the annulus, piston and tilt fitted out by least squares.
double ComaRmsOverPupil(const WaveParams& p) {
    Wavefront coma;
    coma.comaX = p.w.comaX, coma.comaY = p.w.comaY;
    constexpr int n = 600;
    // Normal equations of w = a + b x + c y, and the sums the residual needs.
    double s[3][3] = {}, t[3] = {}, ww = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = (i + 0.5) / n * 2 - 1, y = (j + 0.5) / n * 2 - 1, rr = x * x + y * y;
            if (rr > 1 || rr < p.obstruction * p.obstruction) continue;
            const double f[3] = {1, x, y}, w = coma.At(x, y);
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) s[a][b] += f[a] * f[b];
                t[a] += f[a] * w;
            }
            ww += w * w;
        }
    // By symmetry of the annulus the normal matrix is diagonal.
    double residual = ww;
    for (int a = 0; a < 3; ++a) residual -= t[a] * t[a] / s[a][a];
    return std::sqrt(residual / s[0][0]);
}

struct Case {
    double radius, obstruction, offset;
    bool colour;
};
// From a star well collimated to one past the diffraction limit (at 2 px per lambda/D and an
// obstruction of 0.35, 0.075 waves is an offset of about 6.6 px).
const Case kCases[] = {{130, 0.35, 2, true}, {130, 0.35, 5, false}, {150, 0.25, 9, true}, {100, 0.45, 12, true},
                       {80, 0.2, 3, false}};

std::string Name(const Case& c) {
    return "radius " + std::to_string(int(c.radius)) + " eps " + std::to_string(c.obstruction).substr(0, 4) + " offset " +
           std::to_string(int(c.offset)) + (c.colour ? " colour" : " mono");
}

// The conversion itself: the rims' traced offset turned into waves gives the coma the pupil holds.
TEST(ComaWaves, TheTracedOffsetGivesTheComaOfThePupil) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(Name(c));
        const WaveParams p = WaveStar(c.radius, c.obstruction, c.offset, 40, c.colour);
        ASSERT_NEAR(p.q, measure::kComaWavelengthUm * kFRatio / kPixelUm, 1e-12);
        const WaveTruth t = TraceRims(p);
        const auto coma = measure::ComaOf(std::hypot(t.dx, t.dy), 0, c.obstruction, kOptics);
        ASSERT_TRUE(coma);
        EXPECT_NEAR(coma->waves, ComaRmsOverPupil(p), 0.005 * ComaRmsOverPupil(p));
    }
}

// Drawn by geometry alone (without the astigmatism and spherical aberration that dim the rim), the
// stars read their coma to the offset's error on such frames (0.02 px + 0.3 %) and the obstruction's
// (a few per cent of the ratio, which moves the waves by less than 1 %).
TEST(ComaWaves, RayTracedStarsReadTheirComa) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(Name(c));
        WaveParams p = WaveStar(c.radius, c.obstruction, c.offset, 40, c.colour);
        p.w.astigmatism = p.w.astigmatism45 = p.w.spherical = 0;
        const auto coma = measure::ComaOf(measure::Measure(MakeRayDonut(p).View()), kOptics);
        ASSERT_TRUE(coma);
        const double truth = ComaRmsOverPupil(p);
        const double perPixel = measure::ComaWavesPerPixel(kPixelUm, kFRatio, c.obstruction);
        EXPECT_NEAR(coma->waves, truth, perPixel * (0.02 + 0.003 * c.offset) + 0.01 * truth);
        EXPECT_EQ(coma->diffractionLimited, truth <= measure::kMarechalWaves);
    }
}

// Through diffraction, colour, astigmatism and spherical aberration the offset reads up to a fifth
// off on some frames (README, Limits), and the waves with it: the verdict stays right where the
// truth lies further than that from the limit.
TEST(ComaWaves, WaveOpticsStarsReadTheirComaToTheOffsetsKnownError) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(Name(c));
        const WaveParams p = WaveStar(c.radius, c.obstruction, c.offset, 40, c.colour);
        const auto coma = measure::ComaOf(measure::Measure(MakeWaveDonut(p).View()), kOptics);
        ASSERT_TRUE(coma);
        const double truth = ComaRmsOverPupil(p);
        EXPECT_NEAR(coma->waves, truth, 0.002 + 0.2 * truth);
        if (std::abs(truth - measure::kMarechalWaves) > 0.25 * measure::kMarechalWaves)
            EXPECT_EQ(coma->diffractionLimited, truth <= measure::kMarechalWaves);
    }
}

}  // namespace
}  // namespace rz::test
