// The drawing of a measured result, which the tool's annotated frames and the Collimation window
// both draw: its geometry, its colours and its contrast stretch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "measure/Drawing.h"

namespace rz::test {
namespace {

using measure::Drawing;
using measure::DrawingOf;
using measure::Levels;
using measure::StretchLevels;

// A measured result with a disc of radius 60 and a shadow of radius 21 moved by the offset. The
// circles, dx, dy and px have to agree, because the tests compare the drawing with all of them.
measure::Result Found(double dx, double dy) {
    measure::Result r;
    r.reason = measure::Reason::None;
    r.outer = {120.5, 80.25, 60};
    r.inner = {120.5 + dx, 80.25 + dy, 21};
    r.offset.dx = dx;
    r.offset.dy = dy;
    r.offset.px = std::hypot(dx, dy);
    return r;
}

double Length(const measure::Stroke& s) { return std::hypot(s.to.x - s.from.x, s.to.y - s.from.y); }

// Checks the drawing by position in its lists: the disc's circle comes first and the shadow's
// second, then the shaft, then the two head strokes. Code that reorders them breaks this test even
// if the picture looks the same.
TEST(Drawing, CirclesAndAnArrowTenTimesTheOffsetWithItsHeadPointingBack) {
    struct Case {
        double dx, dy;
        double head;  // each head stroke's length: half the arrow, at most 8
    };
    // An offset of (0.3, -0.4) is 0.5 px long, so its arrow is 5 px and each head stroke 2.5. For
    // (1.4, 0.9) the arrow is about 16.6 px, half of which is over 8, so the limit applies.
    const Case cases[] = {{1.4, 0.9, 8}, {-3, 0, 8}, {0.3, -0.4, 2.5}, {0, 0.1, 0.5}, {-2.2, -2.9, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        const measure::Result r = Found(c.dx, c.dy);
        const Drawing d = DrawingOf(r);
        // A fatal check, since the lines below index into the list.
        ASSERT_EQ(d.circles.size(), 2u);
        EXPECT_EQ(d.circles[0].centre.x, r.outer.x);
        EXPECT_EQ(d.circles[0].centre.y, r.outer.y);
        EXPECT_EQ(d.circles[0].r, 60);
        EXPECT_EQ(d.circles[0].colour, 0xFF0000u);
        EXPECT_EQ(d.circles[1].centre.x, r.inner.x);
        EXPECT_EQ(d.circles[1].centre.y, r.inner.y);
        EXPECT_EQ(d.circles[1].r, 21);
        EXPECT_EQ(d.circles[1].colour, 0x00FF00u);

        ASSERT_EQ(d.strokes.size(), 3u);
        const measure::Stroke& shaft = d.strokes[0];
        EXPECT_EQ(shaft.from.x, r.outer.x);
        EXPECT_EQ(shaft.from.y, r.outer.y);
        EXPECT_NEAR(shaft.to.x, r.outer.x + 10 * c.dx, 1e-9);
        EXPECT_NEAR(shaft.to.y, r.outer.y + 10 * c.dy, 1e-9);
        double sides[2];
        for (int i = 0; i < 2; ++i) {
            const measure::Stroke& head = d.strokes[size_t(i) + 1];
            EXPECT_EQ(head.from.x, shaft.to.x);
            EXPECT_EQ(head.from.y, shaft.to.y);
            EXPECT_NEAR(Length(head), c.head, 1e-9);
            // 25 degrees off the way back along the shaft.
            const double hx = (head.to.x - head.from.x) / Length(head), hy = (head.to.y - head.from.y) / Length(head);
            // Unit vector from the arrow's tip back to the disc's centre; its dot product with the
            // head's unit vector is the cosine of the angle between them.
            const double bx = -c.dx / r.offset.px, by = -c.dy / r.offset.px;
            EXPECT_NEAR(hx * bx + hy * by, std::cos(25 * std::numbers::pi / 180), 1e-3);
            // The cross product is the sine of that angle, about 0.42 or -0.42 depending on the
            // side, so the product of the two is negative only when the strokes lie on opposite
            // sides.
            sides[i] = bx * hy - by * hx;
        }
        for (const measure::Stroke& s : d.strokes) EXPECT_EQ(s.colour, 0xFFFF00u);
        EXPECT_LT(sides[0] * sides[1], 0) << "one stroke on each side of the shaft";
    }
}

// With no offset the arrow has no direction to turn a head by, so just a shaft of zero length
// remains. A result with a failure reason draws nothing, even though its circles and offset are
// filled in.
TEST(Drawing, ZeroOffsetHasNoHeadAndNoResultNoDrawing) {
    const Drawing still = DrawingOf(Found(0, 0));
    EXPECT_EQ(still.circles.size(), 2u);
    ASSERT_EQ(still.strokes.size(), 1u);
    EXPECT_EQ(Length(still.strokes[0]), 0);

    measure::Result lost = Found(1, 1);
    lost.reason = measure::Reason::NoShadow;
    const Drawing none = DrawingOf(lost);
    EXPECT_TRUE(none.circles.empty());
    EXPECT_TRUE(none.strokes.empty());
}

// The levels are sample values, so they are compared exactly; a grey is the sample's place between
// them, scaled to 255, rounded and held to 0..255. In the ramp, 504 gives (504 - 10) / 988 * 255 =
// 127.5, shown as 128.
TEST(Drawing, StretchFromTheFirstToTheNinetyNinePointNinthPercentile) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        std::vector<uint8_t> missing;  // empty: every sample is the scene's
        double black, white;
        std::vector<std::pair<double, int>> greys;  // a sample and the grey it shows as
    };
    std::vector<float> ramp(1000), hot(3000, 100), masked(2000, 250);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i);
    for (size_t i = 0; i < 40; ++i) hot[i] = 20;  // 2 % dark
    // Index 7 was one of the dark samples, so 39 of them remain, still enough to hold the first
    // percentile, near the 30th sample, at 20.
    hot[7] = hot[99] = 60000;                       // two hot pixels of 3000 stay above the white level
    hot[2998] = hot[2999] = 3000;                   // the 99.9th percentile's pixels
    std::vector<uint8_t> mask(2000, 1);
    // The scene's ramp lies on the even samples and the odd ones, all 250, are marked missing.
    // Counting them would double the sample count and move the black level from 10 to about 20.
    for (size_t i = 0; i < 1000; ++i) masked[i * 2] = float(i), mask[i * 2] = 0;
    std::vector<float> blank(16, std::numeric_limits<float>::quiet_NaN()), bytes(1024);
    blank[3] = 5;
    // Integer division, so each value from 0 to 255 appears four times.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = float(i / 4);
    const Case cases[] = {
        {"a ramp", ramp, {}, 10, 998, {{10, 0}, {998, 255}, {504, 128}, {-5, 0}, {2000, 255}}},
        {"every byte four times", bytes, {}, 2, 255, {{2, 0}, {255, 255}, {100, 99}}},
        {"hot pixels", hot, {}, 20, 3000, {{20, 0}, {100, 7}, {3000, 255}, {60000, 255}}},
        {"our own pixels left out", masked, mask, 10, 998, {{10, 0}, {250, 62}}},
        {"one level", std::vector<float>(50, 7), {}, 7, 7, {{7, 0}, {8, 255}}},
        {"blank samples read as 0", blank, {}, 0, 5, {{0, 0}, {5, 255}}},
    };
    // The same samples as floats, and as 16 and 8-bit integers where they are such: one rule.
    for (const Case& c : cases) {
        // True when every sample is a whole number from 0 to top. NaN fails the comparisons, so
        // the blank case runs as floats only.
        const auto fits = [&c](double top) {
            return std::all_of(c.samples.begin(), c.samples.end(),
                               [top](float v) { return v >= 0 && v <= top && v == std::floor(v); });
        };
        // Declared outside the blocks that fill them, because the kinds keep bare pointers to
        // their data until the loop below ends.
        std::vector<uint16_t> u16;
        std::vector<uint8_t> u8;
        struct Kind {
            const char* name;
            measure::Sample sample;
            const void* data;
        };
        std::vector<Kind> kinds = {{"float", measure::Sample::F32, c.samples.data()}};
        // The hot pixels of 60000 still fit here but not in 8 bits, so that case runs in two
        // kinds.
        if (fits(65535)) {
            u16.assign(c.samples.begin(), c.samples.end());
            kinds.push_back({"16 bits", measure::Sample::U16, u16.data()});
        }
        if (fits(255)) {
            u8.assign(c.samples.begin(), c.samples.end());
            kinds.push_back({"8 bits", measure::Sample::U8, u8.data()});
        }
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
            // The samples form an image one row high, as the levels depend on their values and not
            // on their places.
            measure::ImageView view{kind.data, int32_t(c.samples.size()), 1, kind.sample};
            view.missing = c.missing.empty() ? nullptr : c.missing.data();
            const Levels levels = StretchLevels(view);
            EXPECT_EQ(levels.black, c.black);
            EXPECT_EQ(levels.white, c.white);
            for (const auto& [sample, grey] : c.greys) EXPECT_EQ(levels.Grey(sample), grey) << sample;
        }
    }
}

}  // namespace
}  // namespace rz::test
