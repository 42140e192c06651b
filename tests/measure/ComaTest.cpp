// The coma in waves from an offset: when it is given, the limit, and which optics win.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/Coma.h"

namespace rz::test {
namespace {

using measure::ComaOf;
using measure::Optics;

TEST(Coma, OnlyWithAPlausiblePixelFocalRatioAndObstruction) {
    const struct {
        const char* name;
        Optics optics;
        double obstruction;
        bool given;
    } cases[] = {
        {"both known", {3.76, 5}, 0.3, true},
        {"no obstruction", {3.76, 5}, 0, true},
        {"no pixel", {std::nullopt, 5}, 0.3, false},
        {"no focal ratio", {3.76, std::nullopt}, 0.3, false},
        {"pixel 0", {0, 5}, 0.3, false},
        {"focal ratio above 100", {3.76, 101}, 0.3, false},
        {"pixel NaN", {NAN, 5}, 0.3, false},
        {"obstruction 1", {3.76, 5}, 1, false},
        {"obstruction negative", {3.76, 5}, -0.1, false},
        {"obstruction NaN", {3.76, 5}, NAN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComaOf(2, 0.1, c.obstruction, c.optics).has_value(), c.given);
    }
}

// Without obstruction the coma c (3 rho^3 - 2 rho) cos theta shifts the shadow by 18 q c and has
// the RMS c / sqrt 8: at 3.76 um and f/5 (q = 0.7314), 1 px is 0.02686 waves.
TEST(Coma, WavesSigmaAndTheDiffractionLimit) {
    const Optics optics{3.76, 5};
    const double perPixel = 1 / (18 * 0.55 * 5 / 3.76) / std::sqrt(8.0);
    const auto coma = ComaOf(-2, 0.1, 0, optics);
    ASSERT_TRUE(coma);
    EXPECT_NEAR(coma->waves, 2 * perPixel, 1e-9);
    EXPECT_NEAR(coma->sigma, 0.1 * perPixel, 1e-9);
    EXPECT_TRUE(coma->diffractionLimited);
    EXPECT_EQ(coma->pixelUm, 3.76);
    EXPECT_EQ(coma->fRatio, 5);
    const double limit = measure::kMarechalWaves / perPixel;
    EXPECT_TRUE(ComaOf(limit * 0.999, 0, 0, optics)->diffractionLimited);
    EXPECT_FALSE(ComaOf(limit * 1.001, 0, 0, optics)->diffractionLimited);
}

TEST(Coma, AMeasuredFrameGivesItsObstructionAndNoneWhenNotMeasured) {
    measure::Result r;
    r.reason = measure::Reason::None;
    r.outer.r = 100, r.inner.r = 35, r.offset.px = 3, r.sigma = 0.05;
    const auto coma = ComaOf(r, {2.4, 8});
    ASSERT_TRUE(coma);
    EXPECT_DOUBLE_EQ(coma->obstruction, 0.35);
    EXPECT_DOUBLE_EQ(coma->waves, ComaOf(3, 0.05, 0.35, {2.4, 8})->waves);
    r.reason = measure::Reason::TooNoisy;
    EXPECT_FALSE(ComaOf(r, {2.4, 8}));
}

TEST(Coma, WhatTheUserGivesWinsOverTheFramesOwn) {
    const Optics header{3.76, 5};
    const Optics both = measure::Either({2.4, std::nullopt}, header);
    EXPECT_EQ(both.pixelUm, 2.4);
    EXPECT_EQ(both.fRatio, 5);
    EXPECT_EQ(measure::Either({}, header).pixelUm, 3.76);
    EXPECT_FALSE(measure::Either({}, {}).fRatio);
}

}  // namespace
}  // namespace rz::test
