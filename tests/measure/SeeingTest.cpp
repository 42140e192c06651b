// The air's blur of a long exposure: across a line, the stable law whose transfer function is
// exp(-|t|^(5/3)); over a disc, the same blur in two dimensions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "measure/Seeing.h"

namespace rz::measure {
namespace {

// The profile's Fourier transform is the transfer function it stands for, and the rise is its
// integral, from the table's core through its switch to the wings' series at 40 widths.
TEST(Seeing, EdgeIsTheKolmogorovLongExposure) {
    EXPECT_DOUBLE_EQ(SeeingEdgeAt(0).rise, 0.5);
    EXPECT_NEAR(SeeingEdgeAt(0).density, std::tgamma(1.6) / std::numbers::pi, 1e-6);
    for (const double t : {0.25, 1.0, 2.0}) {
        SCOPED_TRACE(t);
        double transform = 0;
        constexpr double dx = 1.0 / 64;
        for (double x = dx / 2; x < 400; x += dx) transform += 2 * std::cos(t * x) * SeeingEdgeAt(x).density * dx;
        EXPECT_NEAR(transform, std::exp(-std::pow(t, 5.0 / 3)), 2e-3);
    }
    for (const double x : {-3.0, 0.7, 12.0, 39.9, 40.1, 90.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(SeeingEdgeAt(-x).rise, 1 - SeeingEdgeAt(x).rise, 1e-9);
        const double h = 0.25, rise = SeeingEdgeAt(x + h).rise - SeeingEdgeAt(x - h).rise;  // Simpson's rule beside it
        const double integral = h / 3 * (SeeingEdgeAt(x - h).density + 4 * SeeingEdgeAt(x).density + SeeingEdgeAt(x + h).density);
        EXPECT_NEAR(rise, integral, 2e-3 * integral + 5e-7);
    }
}

// A blurred disc keeps its light; a wide one has a straight edge's rise at its rim, a small one is
// dimmer there and at its centre, its light spread all around.
TEST(Seeing, DiscKeepsItsLightAndFillsFromAllAround) {
    for (const double radius : {1.0, 3.0, 10.0}) {
        SCOPED_TRACE(radius);
        double light = 0;
        constexpr double dr = 1.0 / 32;
        for (double r = dr / 2; r < 60 + radius; r += dr) light += SeeingDiscAt(r, radius) * 2 * std::numbers::pi * r * dr;
        EXPECT_NEAR(light / (std::numbers::pi * radius * radius), 1, 0.01);
    }
    EXPECT_NEAR(SeeingDiscAt(40, 40), 0.5, 0.01);
    EXPECT_NEAR(SeeingDiscAt(0, 40), 1, 0.002);
    EXPECT_LT(SeeingDiscAt(3, 3), 0.45);
    EXPECT_LT(SeeingDiscAt(0, 3), SeeingEdgeAt(3).rise - 0.05);
    EXPECT_EQ(SeeingDiscAt(1, 0), 0);
}

}  // namespace
}  // namespace rz::measure
