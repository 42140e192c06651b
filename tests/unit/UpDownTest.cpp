// The up/down control's click, repeat and position rules, driven by synthetic mouse input and the
// manual clock.
#include "ToolkitControlsFixture.h"

namespace controls_test {
namespace {

using tk::TUDBtnType;
using ToolkitUpDown = ControlsTest;

// Client points of the 17 x 38 control: the upper arrow is rows 0-18, the lower one rows 19-37.
constexpr tk::Point OnUpper{8, 5};
constexpr tk::Point OnLower{8, 30};
// Column 40 lies beyond the width of 17, though row 5 alone would still be on the upper arrow.
constexpr tk::Point OffControl{40, 5};

// Reduces the clicks to their times, so that one comparison checks their number, order and moments
// together.
std::vector<uint64_t> Times(const std::vector<UpDownClick>& clicks) {
    std::vector<uint64_t> out;
    for (const auto& c : clicks) out.push_back(c.At);
    return out;
}

// The wait before a repeat starts at 300 ms and loses 25 ms with each repeat until it is 100:
// waits of 300, 275 and 250 give ticks at 300, 575 and 825, and from 1700 on the ticks are 100
// apart.
TEST_F(ToolkitUpDown, HoldingRepeatsAfter300msThen25msFasterDownTo100ms) {
    const tk::Handle h = form->UpDown().GetHandle();
    platform.MouseDown(h, OnUpper);
    platform.Advance(299);
    EXPECT_TRUE(form->UpDownClicks.empty()) << "the press itself raises nothing";

    platform.Advance(2000 - 299);
    EXPECT_EQ(Times(form->UpDownClicks),
              (std::vector<uint64_t>{300, 575, 825, 1050, 1250, 1425, 1575, 1700, 1800, 1900, 2000}));

    // The pointer is still on the arrow, so the release adds a twelfth click to the eleven
    // repeats, at the same 2000 ms as the last of them.
    platform.MouseUp(h, OnUpper);
    ASSERT_EQ(form->UpDownClicks.size(), 12u) << "a release on the arrow adds its click";
    EXPECT_EQ(form->UpDownClicks.back().At, 2000u);
    // The position starts at 50 and moves before the click is recorded, so click 0 carries 51 and
    // click 11 carries 62.
    for (size_t i = 0; i < form->UpDownClicks.size(); ++i) {
        EXPECT_EQ(form->UpDownClicks[i].Button, TUDBtnType::btNext);
        EXPECT_EQ(form->UpDownClicks[i].Position, 51 + int32_t(i));
    }
    platform.Advance(1000);
    EXPECT_EQ(form->UpDownClicks.size(), 12u);
    EXPECT_EQ(platform.ActiveTimers(), 0u);
}

// A tick that finds the pointer away neither clicks nor shortens the interval, yet the timer keeps
// running: after 300 the ticks stay 275 apart, and 1400 is the first to find the pointer back.
TEST_F(ToolkitUpDown, PointerOffTheArrowPausesRepeatsWhichResumeAtTheIntervalReached) {
    const tk::Handle h = form->UpDown().GetHandle();
    platform.MouseDown(h, OnUpper);
    platform.Advance(400);       // repeat at 300; the interval is now 275
    platform.MouseMove(h, OnLower);
    platform.Advance(800);       // ticks at 575, 850 and 1125 find the pointer away
    platform.MouseMove(h, OnUpper);
    platform.Advance(500);       // 1400 repeats and shortens to 250, so 1650 follows
    // This is at 1700, before the tick that would be due at 1875, and off the control, so neither
    // a repeat nor a release click joins the list.
    platform.MouseUp(h, OffControl);
    platform.Advance(1000);

    EXPECT_EQ(Times(form->UpDownClicks), (std::vector<uint64_t>{300, 1400, 1650}));
    EXPECT_EQ(platform.Captured(), 0u);
    EXPECT_EQ(platform.ActiveTimers(), 0u);
}

// The arrow's box is half-open, {0, 0, 17, 19}: column 16 and row 18 are the last inside, 17 and
// 19 the first outside, so the two arrows share no pixel.
TEST_F(ToolkitUpDown, RepeatsOnlyWithThePointerInsideTheArrowLeftAndTopInclusive) {
    const tk::Handle h = form->UpDown().GetHandle();
    const struct {
        tk::Point Pointer;
        bool Repeats;
    } cases[] = {
        {{0, 0}, true},   {{16, 18}, true},  {{17, 5}, false},
        {{8, 19}, false}, {{-1, 5}, false}, {{8, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.Pointer.X << "," << c.Pointer.Y);
        form->UpDownClicks.clear();
        platform.MouseDown(h, OnUpper);
        platform.MouseMove(h, c.Pointer);
        // Just long enough for the first repeat, so the count is one or none.
        platform.Advance(300);
        EXPECT_EQ(form->UpDownClicks.size(), c.Repeats ? 1u : 0u);
        // Off the control, so the release adds no click and the next case begins with a fresh
        // press.
        platform.MouseUp(h, OffControl);
    }
}

TEST_F(ToolkitUpDown, RepeatsTestThePointerAgainstTheArrowAsItLayAtThePress) {
    const tk::Handle h = form->UpDown().GetHandle();
    platform.MouseDown(h, OnUpper);
    // The window moves away under a pointer that stays where it was on screen.
    form->SetLeft(form->Left() + 50);
    // In client terms the unmoved pointer is now at column 8 - 50 = -42, which a test against the
    // arrow's present place would reject.
    platform.Advance(300);
    EXPECT_EQ(form->UpDownClicks.size(), 1u);
}

TEST_F(ToolkitUpDown, ClickIsRaisedAtTheReleaseOnlyOverThePressedArrow) {
    const tk::Handle h = form->UpDown().GetHandle();
    const struct {
        const char* Name;
        tk::Point Press, Release;
        std::vector<TUDBtnType> Expected;
    } cases[] = {
        {"upper to upper", OnUpper, OnUpper, {TUDBtnType::btNext}},
        {"lower to lower", OnLower, OnLower, {TUDBtnType::btPrev}},
        {"upper to lower", OnUpper, OnLower, {}},
        {"lower to upper", OnLower, OnUpper, {}},
        {"upper to outside", OnUpper, OffControl, {}},
        {"lower to far away", OnLower, {300, 150}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form->UpDownClicks.clear();
        platform.MouseDown(h, c.Press);
        EXPECT_TRUE(form->UpDownClicks.empty());
        // The capture brings the release to the control even from {300, 150}, and must be gone
        // once the release is handled.
        EXPECT_EQ(platform.Captured(), h);
        platform.MouseUp(h, c.Release);
        EXPECT_EQ(platform.Captured(), 0u);
        std::vector<TUDBtnType> raised;
        for (const auto& click : form->UpDownClicks) raised.push_back(click.Button);
        EXPECT_EQ(raised, c.Expected);
    }
}

// The range is 0 to 100: a click towards an end already reached leaves the position as it is but
// still reaches the handler.
TEST_F(ToolkitUpDown, EveryClickMovesThePositionFirstAndIsRaisedAlsoAtTheEnds) {
    tk::TUpDown& upDown = form->UpDown();
    const tk::Handle h = upDown.GetHandle();
    const struct {
        int32_t Start;
        TUDBtnType Arrow;
        int32_t Expected;
    } cases[] = {
        {50, TUDBtnType::btNext, 51}, {50, TUDBtnType::btPrev, 49},
        {100, TUDBtnType::btNext, 100}, {0, TUDBtnType::btPrev, 0},
        {99, TUDBtnType::btNext, 100}, {1, TUDBtnType::btPrev, 0},
    };
    const struct {
        const char* Name;
        std::function<void(TUDBtnType)> Click;
    } ways[] = {
        {"mouse", [&](TUDBtnType a) { platform.Click(h, a == TUDBtnType::btNext ? OnUpper : OnLower); }},
        {"key", [&](TUDBtnType a) { platform.KeyDown(a == TUDBtnType::btNext ? tk::Key::Up : tk::Key::Down); }},
    };
    // KeyDown names no window, so the key cases need the control to hold the focus.
    upDown.SetFocus();
    for (const auto& way : ways)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << way.Name << " from " << c.Start);
            upDown.SetPosition(c.Start);
            form->UpDownClicks.clear();
            way.Click(c.Arrow);
            ASSERT_EQ(form->UpDownClicks.size(), 1u);
            EXPECT_EQ(form->UpDownClicks[0].Button, c.Arrow);
            EXPECT_EQ(form->UpDownClicks[0].Position, c.Expected) << "the handler reads the moved position";
            EXPECT_EQ(upDown.Position(), c.Expected);
        }
}

TEST_F(ToolkitUpDown, PositionSetFromCodeRaisesNothingAndStaysInRange) {
    tk::TUpDown& upDown = form->UpDown();
    // Values outside 0 to 100 are brought to the nearer end; the last case sets 0 when the
    // position is already 0.
    const struct {
        int32_t Set, Expected;
    } cases[] = {{70, 70}, {150, 100}, {-5, 0}, {0, 0}};
    for (const auto& c : cases) {
        upDown.SetPosition(c.Set);
        EXPECT_EQ(upDown.Position(), c.Expected) << "set " << c.Set;
    }
    EXPECT_TRUE(form->UpDownClicks.empty());
}

TEST_F(ToolkitUpDown, DoubleClickCountsAsTwoClicks) {
    // The platforms deliver a double click as two plain presses and releases in quick succession
    // (the Win32 window class has no double-click style, and X11 has no double-click event).
    const tk::Handle h = form->UpDown().GetHandle();
    platform.MouseDown(h, OnUpper);
    platform.MouseUp(h, OnUpper);
    platform.Advance(50);
    // The first release must have ended its press completely for this one to count: the position
    // goes from 50 to 51, then to 52.
    platform.MouseDown(h, OnUpper);
    platform.MouseUp(h, OnUpper);
    EXPECT_EQ(form->UpDownClicks.size(), 2u);
    EXPECT_EQ(form->UpDown().Position(), 52);
}

TEST_F(ToolkitUpDown, OtherMouseButtonsDoNothing) {
    const tk::Handle h = form->UpDown().GetHandle();
    for (tk::TMouseButton button : {tk::TMouseButton::mbRight, tk::TMouseButton::mbMiddle}) {
        platform.MouseDown(h, OnUpper, button);
        EXPECT_EQ(platform.Captured(), 0u);
        EXPECT_EQ(platform.ActiveTimers(), 0u);
        // Long enough for repeats at 300, 575 and 825, had the press been accepted.
        platform.Advance(1000);
        platform.MouseUp(h, OnUpper, button);
    }
    EXPECT_TRUE(form->UpDownClicks.empty());
    EXPECT_EQ(form->UpDown().Position(), 50);
}

TEST_F(ToolkitUpDown, LosingTheMouseMidPressEndsThePressWithoutAClick) {
    const tk::Handle h = form->UpDown().GetHandle();
    platform.MouseDown(h, OnUpper);
    platform.ReleaseCapture();  // another window took the mouse
    platform.Advance(1000);
    // Over the arrow, where a press still held would count as a click.
    platform.MouseUp(h, OnUpper);
    EXPECT_TRUE(form->UpDownClicks.empty());
    EXPECT_EQ(platform.ActiveTimers(), 0u);
}

TEST_F(ToolkitUpDown, DestroyedMidPressLeavesNoTimerRunning) {
    platform.MouseDown(form->UpDown().GetHandle(), OnUpper);
    // Proves that the press started a timer; without it the zero after the form's destruction
    // would show nothing.
    ASSERT_EQ(platform.ActiveTimers(), 1u);
    form.reset();
    EXPECT_EQ(platform.ActiveTimers(), 0u);
}

TEST_F(ToolkitUpDown, PaintsTheHeldArrowPressedWhileThePointerIsOnItAndTheFocus) {
    tk::TUpDown& upDown = form->UpDown();
    const tk::Handle h = upDown.GetHandle();
    // Checks that each arrow is drawn once in its own box and returns the two pressed bits, upper
    // first; the mask drops the other flags, so each value is 0 or psPressed.
    auto states = [&] {
        const auto up = PartsOf(upDown, tk::Part::SpinUp), down = PartsOf(upDown, tk::Part::SpinDown);
        EXPECT_EQ(up.size(), 1u);
        EXPECT_EQ(down.size(), 1u);
        EXPECT_EQ(up.at(0).Box, (tk::Rect{0, 0, 17, 19}));
        EXPECT_EQ(down.at(0).Box, (tk::Rect{0, 19, 17, 38}));
        return std::pair{up.at(0).Flags & tk::psPressed, down.at(0).Flags & tk::psPressed};
    };
    const uint32_t no = 0, yes = tk::psPressed;
    EXPECT_EQ(states(), std::pair(no, no));
    platform.MouseDown(h, OnLower);
    EXPECT_EQ(states(), std::pair(no, yes));
    platform.MouseMove(h, OnUpper);
    EXPECT_EQ(states(), std::pair(no, no)) << "only the arrow pressed shows pressed, and only under the pointer";
    platform.MouseMove(h, OnLower);
    EXPECT_EQ(states(), std::pair(no, yes));
    platform.MouseUp(h, OnLower);
    EXPECT_EQ(states(), std::pair(no, no));

    EXPECT_EQ(platform.Focused(), h) << "first in the tab order";
    EXPECT_TRUE(HasFocusRect(upDown));
    form->Button().SetFocus();
    EXPECT_FALSE(HasFocusRect(upDown));
}

}  // namespace
}  // namespace controls_test
