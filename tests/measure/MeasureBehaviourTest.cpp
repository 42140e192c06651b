// How the measurement behaves beyond plain accuracy: clipped rings, turned and mirrored frames,
// both sides of focus, the frames it must refuse, and inputs that must not break it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "measure/Measure.h"
#include "measure/Screw.h"
#include "tests/measure/Donut.h"
#include "tests/measure/Screenshot.h"

namespace rz::test {
namespace {

using measure::Measure;
using measure::Reason;
using measure::Result;

double DirectionError(double dx, double dy, double ex, double ey) {
    return std::abs(std::remainder(std::atan2(dy, dx) - std::atan2(ey, ex), 2 * std::numbers::pi)) * 180 /
           std::numbers::pi;
}

void ExpectFinite(const Result& r) {
    for (double v : {r.outer.x, r.outer.y, r.outer.r, r.outer.residual, r.inner.x, r.inner.y, r.inner.r, r.inner.residual,
                     r.offset.dx, r.offset.dy, r.offset.px, r.offset.percent, r.sigma, r.quality})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(MeasureBehaviour, FortyPercentOfTheRingClippedKeepsTheDirection) {
    for (auto [dx, dy] : {std::pair{2.0, -1.0}, {-3.5, 0.5}, {0.4, 4.0}}) {
        DonutParams s;
        s.dx = dx, s.dy = dy, s.clipShare = 0.4, s.tilt = 0.3, s.tiltDeg = 120, s.photonNoise = true;
        SCOPED_TRACE(std::to_string(dx) + ", " + std::to_string(dy));
        const Result r = Measure(MakeDonut(s).View());
        ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
        const double error = DirectionError(r.offset.dx, r.offset.dy, dx, dy);
        EXPECT_LE(error, 10);
        std::printf("40 %% clipped, offset %.1f, %.1f: direction error %.2f deg, offset error %.3f px\n", dx, dy, error,
                    std::hypot(r.offset.dx - dx, r.offset.dy - dy));
    }
}

TEST(MeasureBehaviour, TurnsWithAQuarterTurnAndMirrorsWithAMirroredFrame) {
    DonutParams s;
    s.dx = 3.1, s.dy = 1.7, s.vanes = 3, s.photonNoise = true;
    const Frame frame = MakeDonut(s);
    // A quarter turn clockwise on the screen takes (dx, dy) to (-dy, dx) and 4 o'clock to 7; a mirror
    // left to right takes it to (-dx, dy) and to 8 o'clock.
    struct Case {
        const char* name;
        Frame frame;
        double dx, dy;
        int32_t clock;
    };
    const Case cases[] = {{"as made", frame, 3.1, 1.7, 4}, {"turned", Rotate90(frame), -1.7, 3.1, 7}, {"mirrored", Mirror(frame), -3.1, 1.7, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Measure(c.frame.View());
        ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
        EXPECT_NEAR(r.offset.dx, c.dx, 0.1);
        EXPECT_NEAR(r.offset.dy, c.dy, 0.1);
        EXPECT_EQ(r.offset.clock, c.clock);
    }
}

// Through focus the disc changes size and its light moves between the rims, but the shadow's
// offset in pixels stays.
TEST(MeasureBehaviour, InsideAndOutsideFocusGiveTheSameDirection) {
    DonutParams outside, inside;
    for (DonutParams* s : {&outside, &inside}) s->dx = -2.2, s->dy = -3.0, s->photonNoise = true, s->fringes = 0.2;
    outside.radialSlope = 0.5, outside.fringePeriod = 7;
    inside.radius = 80, inside.radialSlope = -0.5, inside.fringePeriod = 4, inside.spot = 0.6, inside.seed = 9;
    // The screw the true offset points at, by the rule the screw table below checks on its own.
    const measure::Screw truth = measure::ScrewFor(-2.2, -3.0, 30);
    for (const DonutParams* s : {&outside, &inside}) {
        SCOPED_TRACE(s == &outside ? "outside focus" : "inside focus");
        const Result r = Measure(MakeDonut(*s).View(), 30);
        ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
        EXPECT_NEAR(r.offset.dx, -2.2, 0.3);
        EXPECT_NEAR(r.offset.dy, -3.0, 0.3);
        EXPECT_EQ(r.offset.clock, 11);
        EXPECT_EQ(r.screw.number, truth.number);
        EXPECT_EQ(r.screw.toward, truth.toward);
    }
}

TEST(MeasureBehaviour, FramesWithoutAMeasurementSayWhy) {
    struct Case {
        const char* name;
        void (*apply)(DonutParams&);
        Reason reason;
    };
    const Case cases[] = {
        {"no star", [](DonutParams& s) { s.peak = 0; }, Reason::NoStar},
        {"no star, photon noise", [](DonutParams& s) { s.peak = 0, s.photonNoise = true, s.hotPixels = 30; }, Reason::NoStar},
        {"two stars", [](DonutParams& s) { s.width = 800, s.cx = 180, s.secondStar = {{560, 240}}; }, Reason::TwoStars},
        {"cut by the frame edge", [](DonutParams& s) { s.cx = 60; }, Reason::CutByEdge},
        // Cut on the left, where the star's light also fills the band the sky is read from.
        {"cut by the frame edge, on the sky's band", [](DonutParams& s) { s.cx = 40; }, Reason::CutByEdge},
        {"cut to a sliver", [](DonutParams& s) { s.cx = -60; }, Reason::CutByEdge},
        {"cut at the bottom, photon noise", [](DonutParams& s) { s.cy = 360, s.photonNoise = true; }, Reason::CutByEdge},
        {"no shadow", [](DonutParams& s) { s.obstruction = 0, s.photonNoise = true; }, Reason::NoShadow},
        {"too small", [](DonutParams& s) { s.radius = 6, s.seeing = 0.7; }, Reason::TooSmall},
        // Peak 4 photons over a sky of 2 still measures; peak 2 breaks up.
        {"too noisy", [](DonutParams& s) { s.photonNoise = true, s.peak = 2, s.background = 2; }, Reason::TooNoisy},
        // Seeing fills the small shadow above the clipped level.
        {"saturated beyond use", [](DonutParams& s) { s.obstruction = 0.1, s.seeing = 10, s.clipShare = 0.95; }, Reason::Saturated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DonutParams s;
        s.dx = 1.5;
        c.apply(s);
        const Result r = Measure(MakeDonut(s).View());
        EXPECT_EQ(measure::ReasonText(r.reason), measure::ReasonText(c.reason));
    }
}

// A window of ours over most of the shadow: the star is covered, and the measurement says so
// rather than blaming the star.
TEST(MeasureBehaviour, AStarUnderOurWindowIsCovered) {
    DonutParams s;
    s.dx = 2, s.dy = -1.5;
    for (const bool noisy : {false, true}) {
        s.photonNoise = noisy;
        const Frame f = MakeDonut(s);
        std::vector<uint8_t> missing(size_t(f.width) * size_t(f.height));
        for (int32_t y = 0; y < 260; ++y)
            for (int32_t x = 150; x < f.width; ++x) missing[size_t(y) * size_t(f.width) + size_t(x)] = 1;
        measure::ImageView view = f.View();
        view.missing = missing.data();
        SCOPED_TRACE(noisy ? "noisy" : "clean");
        EXPECT_EQ(measure::ReasonText(Measure(view).reason), measure::ReasonText(Reason::Covered));
        // Half of the disc under it still leaves enough of both edges.
        for (int32_t y = 0; y < 260; ++y)
            std::fill_n(&missing[size_t(y) * size_t(f.width) + 150], 50, uint8_t(0));
        const Result r = Measure(view);
        ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
        EXPECT_LE(std::hypot(r.offset.dx - s.dx, r.offset.dy - s.dy), 0.1);
    }
}

// A screenshot of a capture program: bars, text, a histogram and the program's circles around the
// one ring-shaped bright blob, which is measured; two rings name the reason.
TEST(MeasureBehaviour, ScreenshotsOfACaptureProgram) {
    for (uint32_t seed = 1; seed <= 3; ++seed)
        for (const bool noise : {false, true}) {
            ScreenshotParams p;
            p.seed = seed, p.noise = noise, p.dx = 1 + 0.7 * seed, p.dy = -1.5 + 0.3 * seed;
            SCOPED_TRACE("seed " + std::to_string(seed) + (noise ? ", noisy" : ", clean"));
            const Screenshot shot = MakeScreenshot(p);
            const Result r = Measure(shot.frame.View());
            ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
            EXPECT_NEAR(r.outer.x, shot.starX, 0.3);
            EXPECT_NEAR(r.outer.y, shot.starY, 0.3);
            EXPECT_LE(std::hypot(r.offset.dx - p.dx, r.offset.dy - p.dy), 0.2);
        }
    ScreenshotParams two;
    two.secondStar = std::pair{400.0, 250.0};
    EXPECT_EQ(measure::ReasonText(Measure(MakeScreenshot(two).frame.View()).reason), measure::ReasonText(Reason::TwoStars));
}

TEST(MeasureBehaviour, DegenerateFramesAreRefusedWithAReason) {
    const std::vector<uint8_t> black(64 * 64, 0), white(64 * 64, 255), one(1, 200);
    const std::vector<float> nan(64 * 64, std::numeric_limits<float>::quiet_NaN());
    struct Case {
        const char* name;
        measure::ImageView view;
        Reason reason;
    };
    const Case cases[] = {
        {"blank", {black.data(), 64, 64, measure::Sample::U8}, Reason::NoStar},
        {"all white", {white.data(), 64, 64, measure::Sample::U8}, Reason::NoStar},
        {"all NaN", {nan.data(), 64, 64, measure::Sample::F32}, Reason::NoStar},
        {"a single pixel", {one.data(), 1, 1, measure::Sample::U8}, Reason::TooSmall},
        {"no pixels", {nullptr, 0, 0, measure::Sample::U8}, Reason::TooSmall},
        // Refused from its size alone: the one byte behind it is never read past.
        {"20000 x 20000", {one.data(), 20000, 20000, measure::Sample::U16}, Reason::ImageTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(measure::ReasonText(Measure(c.view).reason), measure::ReasonText(c.reason));
    }
}

// Random and extreme samples, including infinities and NaN in float frames: a result with finite
// numbers every time (and, under the sanitizers, no invalid access).
TEST(MeasureBehaviour, ArbitraryFramesGiveFiniteResults) {
    std::mt19937 random(7);
    const float specials[] = {0, -1e38f, 1e38f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e-40f};
    for (int trial = 0; trial < 200; ++trial) {
        const int32_t w = std::uniform_int_distribution<int32_t>(1, 80)(random);
        const int32_t h = std::uniform_int_distribution<int32_t>(1, 80)(random);
        std::vector<float> pixels(size_t(w) * size_t(h));
        for (float& p : pixels)
            p = random() % 4 == 0 ? specials[random() % std::size(specials)] : float(random() % 1000);
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Result r = Measure({pixels.data(), w, h, measure::Sample::F32});
        if (r.Found()) ExpectFinite(r);
        else EXPECT_NE(r.reason, Reason::None);
    }
    // A real donut with its pixels sprinkled with NaN and infinity: read as 0 and the largest float,
    // they are a few hot and cold pixels, and the star is measured all the same.
    DonutParams s;
    s.dx = 2, s.dy = -0.7;
    Frame f = MakeDonut(s);
    for (size_t i = 0; i < f.f32.size(); i += 97) f.f32[i] = i % 2 ? NAN : INFINITY;
    const Result r = Measure(f.View());
    ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
    ExpectFinite(r);
    EXPECT_LE(std::hypot(r.offset.dx - s.dx, r.offset.dy - s.dy), 0.1);
}

TEST(MeasureScrew, MarkerWithTheClosestLineOfTheOffsetAndItsSide) {
    struct Case {
        double dx, dy;  // image coordinates, y down
        int32_t p;
        int32_t number;
        bool toward;
    };
    // At p = 0 the markers stand at 12, 4 and 8 o'clock; at p = 40 they are turned 40 degrees clockwise.
    const Case cases[] = {
        {0, -2, 0, 1, true},    {0, 2, 0, 1, false},   {1.7, 1, 0, 2, true},    {-1.7, -1, 0, 2, false},
        {-1.7, 1, 0, 3, true},  {1, -0.2, 0, 3, false}, {1, -0.4, 40, 1, true}, {-1, 0.4, 40, 1, false},
        {0, -1, 120, 3, true},  {0, 1, 120, 3, false},
        // Between two markers' lines, 20 degrees from one and 40 from the other: the nearer one.
        // At p = 0: 70 degrees (y up) is nearer marker 1 (90) than marker 3's far side (30); 50 the
        // other way round; -10 nearer marker 2 (-30); -110 marker 1's far side (-90); -130 marker 3.
        {0.342, -0.940, 0, 1, true}, {0.643, -0.766, 0, 3, false}, {0.985, 0.174, 0, 2, true},
        {-0.342, 0.940, 0, 1, false}, {-0.643, 0.766, 0, 3, true},
        // At p = 45 (marker 1 at 45, marker 3's far side at -15): 25 and 5 degrees.
        {0.906, -0.423, 45, 1, true}, {0.996, -0.087, 45, 3, false},
        // Circles stretched sideways: the markers stay on the unstretched circle (at p = 40, at 50,
        // -70 and 170 degrees), so an offset toward the stretched side (right, left) and one toward
        // the smaller side (up, down) name the markers nearest those directions, whatever the stretch.
        {1, 0, 40, 3, false}, {-1, 0, 40, 3, true}, {0, -1, 40, 2, false}, {0, 1, 40, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy) + " at p " + std::to_string(c.p));
        const measure::Screw s = measure::ScrewFor(c.dx, c.dy, c.p);
        EXPECT_EQ(s.number, c.number);
        EXPECT_EQ(s.toward, c.toward);
    }
}

TEST(MeasureScrew, ClockHourWithTwelveUpAndThreeRight) {
    struct Case {
        double dx, dy;
        int32_t clock;
    };
    const Case cases[] = {{0, -1, 12}, {1, 0, 3}, {0, 1, 6}, {-1, 0, 9}, {0.5, -1, 1}, {-0.5, -1, 11},
                          {1, 1.8, 5}, {-0.1, -3, 12}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        EXPECT_EQ(measure::ClockHour(c.dx, c.dy), c.clock);
    }
}

}  // namespace
}  // namespace rz::test
