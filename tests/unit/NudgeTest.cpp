// Moving the overlay with the arrow buttons, within the nudge limits, at the chosen speed.
#include <gtest/gtest.h>

#include "ProgramFixture.h"

namespace {

// In client coordinates of the arrow button.
constexpr tk::Point kInside{13, 13};

// The button is a pointer to member, so the table needs no form to exist when it is built and
// works with whichever Form2 the current program has.
struct Arrow {
    tk::TSpeedButton* TForm2::*button;
    int32_t dx, dy;
    const char* name;
};

// The order matters: limit cases refer to arrows by index, and the opposite of an arrow is found
// two places further on, modulo 4.
const Arrow kArrows[] = {
    {&TForm2::SpeedButton1, -1, 0, "Left"},
    {&TForm2::SpeedButton2, 0, -1, "Up"},
    {&TForm2::SpeedButton3, 1, 0, "Right"},
    {&TForm2::SpeedButton4, 0, 1, "Down"},
};

// Looked up at each call, so a Program must be alive.
tk::Handle HandleOf(const Arrow& a) { return (Form2->*a.button)->GetHandle(); }
tk::Point Place() { return {Form1->Left(), Form1->Top()}; }

// The press itself moves the overlay by one pixel. The release comes before any tick, and the 500
// ms that follow, ten intervals at the starting speed, must add nothing.
TEST(Nudge, ShortClickMovesExactlyOnePixelEachWay) {
    Program program(1920, 1080);
    for (const Arrow& a : kArrows) {
        const tk::Point before = Place();
        program.platform.Click(HandleOf(a), kInside);
        program.platform.Advance(500);
        EXPECT_EQ(Place(), (tk::Point{before.X + a.dx, before.Y + a.dy}));
    }
}

TEST(Nudge, EveryTickBeforeTheReleaseAddsOnePixel) {
    Program program(1920, 1080);
    // The first press finds the timer already running since start-up: ticks at 50, 100, 150.
    program.platform.MouseDown(HandleOf(kArrows[2]), kInside);
    program.platform.Advance(170);
    program.platform.MouseUp(HandleOf(kArrows[2]), kInside);
    // The centred start is (1920 - 972) / 2 = 474; the press adds one and the three ticks one
    // each.
    EXPECT_EQ(Form1->Left(), 474 + 1 + 3);
    EXPECT_EQ(MoveDir, 3) << "the direction is kept after the release";
    // A later press restarts the timer: the first tick comes one interval after it.
    program.platform.MouseDown(HandleOf(kArrows[2]), kInside);
    // One millisecond short of the interval, only the step of the press itself has been added.
    program.platform.Advance(49);
    EXPECT_EQ(Form1->Left(), 478 + 1);
    program.platform.Advance(1);
    EXPECT_EQ(Form1->Left(), 478 + 2);
}

TEST(Nudge, ReleaseAnywhereStopsTheMotionAfterALeftPress) {
    Program program(1920, 1080);
    program.platform.MouseDown(HandleOf(kArrows[3]), kInside);
    program.platform.MouseUp(program.Overlay(), {400, 400});  // the mouse is captured by the arrow
    const tk::Point stopped = Place();
    program.platform.Advance(500);
    EXPECT_EQ(Place(), stopped);
}

// Each arrow gets its own program, so that the timer's phase and the starting place (474, 54) are
// the same. Four steps are the press and three ticks; the later click adds the fifth.
TEST(Nudge, LosingTheCaptureWithoutAReleaseStopsTheMotionAsTheReleaseWould) {
    for (const Arrow& a : kArrows) {
        SCOPED_TRACE(a.name);
        Program program(1920, 1080);
        program.platform.MouseDown(HandleOf(a), kInside);
        program.platform.Advance(170);  // the running timer's ticks at 50, 100 and 150
        // The capture goes away with no mouse-up sent, so the stop has to come from the loss
        // itself.
        program.platform.TakeCapture();
        program.platform.Advance(1000);
        EXPECT_EQ(Place(), (tk::Point{474 + 4 * a.dx, 54 + 4 * a.dy}));
        EXPECT_FALSE((Form2->*a.button)->Down()) << "the arrow still looks pressed";
        // The next press moves again, as after any release.
        program.platform.Click(HandleOf(a), kInside);
        EXPECT_EQ(Place(), (tk::Point{474 + 5 * a.dx, 54 + 5 * a.dy}));
    }
}

TEST(Nudge, AnyMouseButtonStartsAndStops) {
    Program program(1920, 1080);
    program.platform.MouseDown(HandleOf(kArrows[0]), kInside, tk::TMouseButton::mbRight);
    program.platform.Advance(60);
    program.platform.MouseUp(HandleOf(kArrows[0]), kInside, tk::TMouseButton::mbRight);
    program.platform.Advance(500);
    // One step for the press and one for the tick at 50 ms; the release at 60 ms ends it.
    EXPECT_EQ(Form1->Left(), 474 - 2);
}

struct Limit {
    int32_t screenW, screenH;
    int arrow;
    int32_t stopsAt;  // Top or Left
    int32_t travelled;
};

// The case's name: the screen and the arrow held.
std::string Name(const Limit& c) {
    // The test framework needs unique names of letters, digits and underscores, so the arrow is
    // included to tell cases on one screen apart, as in "1920x1080_Up".
    return std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + "_" + kArrows[c.arrow].name;
}
// Found by the test framework through the type's namespace, so it has to stay beside Limit;
// failures then show the name instead of raw bytes.
void PrintTo(const Limit& c, std::ostream* os) { *os << Name(c); }

class NudgeLimits : public testing::TestWithParam<Limit> {};

TEST_P(NudgeLimits, HoldingReachesTheLimitExactlyAndNoFurther) {
    const Limit& c = GetParam();
    Program program(c.screenW, c.screenH);
    const Arrow& a = kArrows[c.arrow];
    const tk::Point start = Place();
    program.platform.MouseDown(HandleOf(a), kInside);
    // 2000 intervals of 50 ms are more than twice the longest travel, 960 pixels, so the motion is
    // stopped by the limit and not by the end of the wait.
    program.platform.Advance(50 * 2000);
    const int32_t at = a.dx ? Form1->Left() : Form1->Top();
    EXPECT_EQ(at, c.stopsAt);
    EXPECT_EQ(std::abs(a.dx ? at - start.X : at - start.Y), c.travelled);
    // At the limit a press moves nothing; the opposite arrow moves at once.
    program.platform.MouseUp(HandleOf(a), kInside);
    program.platform.Click(HandleOf(a), kInside);
    EXPECT_EQ(a.dx ? Form1->Left() : Form1->Top(), c.stopsAt);
    // For Up, index 1, this presses index 3, Down. One of dx and dy is zero, so their sum is the
    // arrow's step: from -432 the expected place is -432 - (-1) = -431.
    program.platform.MouseDown(HandleOf(kArrows[(c.arrow + 2) % 4]), kInside);
    EXPECT_EQ(a.dx ? Form1->Left() : Form1->Top(), c.stopsAt - (a.dx + a.dy));
    EXPECT_EQ(Form1->Width(), c.screenH * 90 / 100) << "only the position changes";
    EXPECT_EQ(Form1->Height(), c.screenH * 90 / 100);
}

// On 1920 x 1080 half the side is 486, so Top runs from 54 - 486 = -432 to 540 and Left from -486
// to 1434. On 1680 x 1050 the limits come from a creation Top of 53, but the overlay starts at 52:
// with a half side of 472, Up travels 471 and Down 473.
INSTANTIATE_TEST_SUITE_P(Screens, NudgeLimits,
                         testing::Values(Limit{1920, 1080, 1, -432, 486}, Limit{1920, 1080, 2, 1434, 960},
                                         Limit{1920, 1080, 0, -486, 960}, Limit{1920, 1080, 3, 540, 486},
                                         Limit{1680, 1050, 1, -419, 471}, Limit{1680, 1050, 3, 525, 473}),
                         [](const testing::TestParamInfo<Limit>& info) { return Name(info.param); });

TEST(Nudge, SpeedChangeWhileMovingRestartsAndTheMotionGoesOn) {
    Program program(1920, 1080);
    program.platform.MouseDown(HandleOf(kArrows[2]), kInside);  // t 0: one step
    program.platform.Advance(30);
    Form2->RadioGroup1->SetItemIndex(1);  // "Medium": 20 ms from now
    EXPECT_EQ(Form1->Timer1->Interval(), 20u);
    program.platform.Advance(19);
    EXPECT_EQ(Form1->Left(), 475);
    program.platform.Advance(1);
    EXPECT_EQ(Form1->Left(), 476);
    // Two more ticks, at 70 and 90 ms from the press; at the old interval there would be none
    // before 100.
    program.platform.Advance(40);
    EXPECT_EQ(Form1->Left(), 478);
}

// The click leaves the timer stopped. If setting the interval started it again, 1000 ms at 1 ms a
// tick would carry the overlay far from 475.
TEST(Nudge, SpeedChangeWhileIdleOnlyStoresTheInterval) {
    Program program(1920, 1080);
    program.platform.Click(HandleOf(kArrows[2]), kInside);
    Form2->RadioGroup1->SetItemIndex(2);  // "Fast"
    EXPECT_EQ(Form1->Timer1->Interval(), 1u);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    program.platform.Advance(1000);
    EXPECT_EQ(Form1->Left(), 475);
}

TEST(Nudge, SpeedTableAndAnIndexOutsideIt) {
    Program program(1920, 1080);
    // Index 0 comes last so that the interval is 50 when the selection is cleared below.
    for (auto [index, interval] : {std::pair{1, 20u}, std::pair{2, 1u}, std::pair{0, 50u}}) {
        Form2->RadioGroup1->SetItemIndex(index);
        EXPECT_EQ(Form1->Timer1->Interval(), interval);
    }
    Form2->RadioGroup1->SetItemIndex(-1);
    // Called directly, so the handler is sure to run with no item selected.
    Form2->RadioGroup1Click(Form2->RadioGroup1);
    EXPECT_EQ(Form1->Timer1->Interval(), 50u) << "nothing selected leaves the interval";
}

// The limit stays 1920 - 486 = 1434, although that is beyond the new screen's width of 800.
// Getting there takes 960 steps, fewer than the 1000 intervals allowed.
TEST(Nudge, LimitsKeepTheirStartValuesWhenTheScreenChanges) {
    Program program(1920, 1080);
    program.platform.SetScreenSize(800, 600);
    program.platform.MouseDown(HandleOf(kArrows[2]), kInside);
    program.platform.Advance(50 * 1000);
    EXPECT_EQ(Form1->Left(), 1434);
    EXPECT_EQ(MaxLeft, 1434);
}

}  // namespace
