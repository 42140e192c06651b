// The overlay's size, placement, colour key, circles and drawing at start-up.
#include <gtest/gtest.h>

#include "ProgramFixture.h"

namespace {

// The two places differ by one pixel where screen minus side is odd: for 1680 and 945, creation
// gives 840 - 472 = 368, while centring gives 735 / 2 = 367.
struct ScreenCase {
    int32_t screenW, screenH;
    int32_t side;
    tk::Point created;  // where the creation handler puts it
    tk::Point shown;    // where the screen-centre rule then puts it
    tk::Point outer, inner;
};

// Where the two places differ (an odd difference of screen and side), the creation place shows only in
// the nudge limits: the native window is created after centring.

const ScreenCase kScreens[] = {
    {1920, 1080, 972, {474, 54}, {474, 54}, {408, 410}, {450, 450}},
    {1680, 1050, 945, {368, 53}, {367, 52}, {394, 396}, {436, 436}},
    {1366, 768, 691, {338, 39}, {337, 38}, {267, 269}, {309, 309}},
    {1280, 1024, 921, {180, 52}, {179, 51}, {382, 384}, {424, 424}},
};

std::string Name(const ScreenCase& c) { return std::to_string(c.screenW) + "x" + std::to_string(c.screenH); }
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << Name(c); }

// Each screen runs as a separate test, with a program started at that size.
class OverlayScreens : public testing::TestWithParam<ScreenCase> {};

TEST_P(OverlayScreens, SizeCreationPlaceShownPlaceAndCircles) {
    const ScreenCase& c = GetParam();
    Program program(c.screenW, c.screenH);
    EXPECT_EQ(Form1->Width(), c.side);
    EXPECT_EQ(Form1->Height(), c.side);
    // The position the creation handler set is what the nudge limits were computed from.
    EXPECT_EQ(MinTop, c.created.Y - c.side / 2);
    // On 1680 x 1050 this is 472 + 53 = 525; the shown Top of 52 would give one less.
    EXPECT_EQ(MaxTop, c.side / 2 + c.created.Y);
    // The horizontal limits need no creation place: half the overlay, rounded down, may pass
    // either edge of the screen.
    EXPECT_EQ(MinLeft, -(c.side / 2));
    EXPECT_EQ(MaxLeft, c.screenW - c.side / 2);
    EXPECT_EQ(Form1->Left(), c.shown.X);
    EXPECT_EQ(Form1->Top(), c.shown.Y);
    // Right and bottom are exclusive, so they are the corner plus the full side.
    EXPECT_EQ(program.platform.Window(program.Overlay()).Bounds, (tk::Rect{c.shown.X, c.shown.Y, c.shown.X + c.side, c.shown.Y + c.side}));
    // The expected corners are half the overlay minus half the circle, each half rounded down: for
    // a side of 945, 472 - 78 = 394 across and 472 - 76 = 396 down.
    EXPECT_EQ((tk::Point{Form1->Shape1->Left(), Form1->Shape1->Top()}), c.outer);
    EXPECT_EQ((tk::Point{Form1->Shape2->Left(), Form1->Shape2->Top()}), c.inner);
    // Circles keep their layout sizes.
    EXPECT_EQ(Form1->Shape1->Width(), 156);
    EXPECT_EQ(Form1->Shape1->Height(), 153);
    EXPECT_EQ(Form1->Shape2->Width(), 72);
    EXPECT_EQ(Form1->Shape2->Height(), 73);
}

INSTANTIATE_TEST_SUITE_P(Screens, OverlayScreens, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return Name(info.param); });

// Reads the order from the platform's record of calls. A window shown before its key is set would
// appear for a moment as an opaque white square.
TEST(OverlayWindow, BecomesColourKeyedBeforeItIsFirstOnScreen) {
    Program program(1280, 1024);
    const std::string h = std::to_string(program.Overlay());
    // 16777215 is 0xFFFFFF, the white that the window's key is compared with below.
    const long key = program.IndexOf("SetColorKey " + h + " 16777215");
    const long shown = program.IndexOf("SetVisible " + h + " 1");
    // Rules out a key that was never set, whose negative index would pass the comparison that
    // follows.
    ASSERT_GE(key, 0);
    EXPECT_LT(key, shown);
    const auto& w = program.platform.Window(program.Overlay());
    EXPECT_EQ(w.ColorKey, std::optional<tk::TColor>(tk::clWhite));
    EXPECT_EQ(w.Params.Kind, tk::WindowKind::Borderless);
}

TEST(OverlayWindow, RefusedColourKeyLeavesAnOpaqueWindowWithCirclesAndNoReport) {
    // The start-up goes on as ever: the overlay is shown opaque, its circles centred, nothing reported.
    Program program(1280, 1024, [](auto& platform) { platform.RefuseColorKey = true; });
    // The key must have been asked for, otherwise its absence below would only show that nobody
    // tried.
    ASSERT_GE(program.IndexOf("SetColorKey " + std::to_string(program.Overlay()) + " 16777215"), 0);
    const auto& w = program.platform.Window(program.Overlay());
    EXPECT_FALSE(w.ColorKey.has_value());
    EXPECT_TRUE(w.Visible);
    EXPECT_TRUE(program.platform.MessageBoxes.empty());
    // The same corners as in the 1280 x 1024 row of the table, so the refusal does not disturb the
    // centring.
    EXPECT_EQ((tk::Point{Form1->Shape1->Left(), Form1->Shape1->Top()}), (tk::Point{382, 384}));
    EXPECT_EQ((tk::Point{Form1->Shape2->Left(), Form1->Shape2->Top()}), (tk::Point{424, 424}));
    EXPECT_TRUE(Form2->Visible());
}

// White is also the see-through colour, so the fill has to come first: painted after the circles,
// it would wipe them out.
TEST(OverlayWindow, PaintsWhiteFirstThenOuterThenInnerCircle) {
    Program program(1920, 1080);
    const auto ops = program.platform.Paint(program.Overlay()).Ops;
    // Guards the indexing of the first three operations; the exact count is checked at the end.
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].Kind, "FillRect");
    EXPECT_EQ(ops[0].Box, (tk::Rect{0, 0, 972, 972}));
    EXPECT_EQ(ops[0].Color, tk::clWhite);
    // Pen 3: the ellipse box is (1, 1)-(W-1, H-1) of each shape, in overlay client coordinates.
    EXPECT_EQ(ops[1].Kind, "Ellipse");
    // For the 156 x 153 circle at (408, 410), the far corner is 408 + 155 and 410 + 152.
    EXPECT_EQ(ops[1].Box, (tk::Rect{409, 411, 408 + 155, 410 + 152}));
    EXPECT_EQ(ops[1].Pen, tk::clRed);
    EXPECT_EQ(ops[1].PenWidth, 3);
    EXPECT_EQ(ops[2].Kind, "Ellipse");
    EXPECT_EQ(ops[2].Box, (tk::Rect{451, 451, 450 + 71, 450 + 72}));
    EXPECT_EQ(ops[2].Pen, tk::clLime);
    EXPECT_EQ(ops.size(), 3u) << "markers are child windows and draw themselves";
}

TEST(OverlayWindow, MarkersAreSeeThroughPanelsWithDiamondThenDigit) {
    Program program(1280, 1024);
    struct Expect {
        tk::TPanel* panel;
        std::vector<tk::Point> corners;
        const char* digit;
    };
    // Filled in after the program has started, because the panels belong to Form1. The corners are
    // relative to each panel and go left, top, right, bottom.
    const Expect markers[] = {
        {Form1->pnlA, {{1, 13}, {12, 1}, {23, 13}, {12, 25}}, "1"},
        {Form1->pnlB, {{1, 13}, {11, 1}, {21, 13}, {11, 24}}, "2"},
        {Form1->pnlC, {{1, 11}, {11, 1}, {21, 11}, {11, 21}}, "3"},
    };
    for (const Expect& m : markers) {
        // A marker is a window of its own, so it is painted through its own handle and not with
        // the overlay.
        const auto ops = program.platform.Paint(program.Of(m.panel)).Ops;
        ASSERT_EQ(ops.size(), 3u);
        EXPECT_EQ(ops[0].Kind, "FillRect");
        EXPECT_EQ(ops[0].Color, tk::clWhite) << "a marker panel takes the overlay's see-through colour";
        EXPECT_EQ(ops[1].Kind, "Polygon");
        EXPECT_EQ(ops[1].Points, m.corners);
        EXPECT_EQ(ops[1].Color, tk::clYellow);
        EXPECT_EQ(ops[1].Pen, tk::clBlack);
        EXPECT_EQ(ops[1].PenWidth, 2);
        EXPECT_EQ(ops[2].Kind, "Text");
        EXPECT_EQ(ops[2].Text, m.digit);
        // A filled text background would cover part of the yellow diamond.
        EXPECT_FALSE(ops[2].Background.has_value()) << "the digit is drawn on no background";
        EXPECT_TRUE(ops[2].Font.Bold);
        EXPECT_EQ(ops[2].Font.Height, -12);
        EXPECT_EQ(ops[2].Font.Color, tk::clBlack);
    }
}

TEST(OverlayWindow, InnerCircleIsLimitedTo1000) {
    Program program(1280, 1024);
    // Above, at and just below the limit: 1050 is cut to 1000, and the other two are kept as set.
    for (auto [set, expected] : {std::pair{1050, 1000}, std::pair{1000, 1000}, std::pair{999, 999}}) {
        Form1->Shape2->SetWidth(set);
        Form1->Shape2->SetHeight(set);
        EXPECT_EQ(Form1->Shape2->Width(), expected);
        EXPECT_EQ(Form1->Shape2->Height(), expected);
    }
    Form1->Shape1->SetWidth(5000);
    EXPECT_EQ(Form1->Shape1->Width(), 5000) << "the outer circle has no limit";
}

TEST(OverlayWindow, CloseRequestEndsTheProgramAndReleasesTheTimerOnce) {
    Program program(1280, 1024);
    // Counted beforehand and compared as a difference, so the check does not depend on how many
    // other timers are running.
    const size_t timers = program.platform.ActiveTimers();
    program.platform.RequestClose(program.Overlay());
    EXPECT_EQ(Form1->Timer1, nullptr);
    EXPECT_TRUE(program.app.Terminated());
    EXPECT_EQ(program.platform.ActiveTimers(), timers - 1);
    // A second close request (one already waiting, say) finds the timer gone and does no harm.
    program.platform.RequestClose(program.Overlay());
    EXPECT_EQ(Form1->Timer1, nullptr);
}

}  // namespace

namespace {

// Once the circle's outline lies wholly outside the corners, nothing of it can be seen and the
// ellipse is left out of the painting.
TEST(OverlayWindow, OuterCircleBeyondTheWindowIsDrawnOnlyWhileItsOutlineCanShow) {
    // 1920 x 1080: overlay 972 x 972, its corners 687 from the centre.
    Program program(1920, 1080);
    struct Case {
        int32_t side;
        bool drawn;
    };
    // Half of 1200 is 600, well within the 687 to a corner, and half of 1400 is 700, past it.
    // 1380, with a half of 690, is near enough to the corners that it is still expected to be
    // drawn.
    for (const Case& c : {Case{1200, true}, Case{1380, true}, Case{1400, false}, Case{1'300'000, false}}) {
        Form1->Shape1->SetBounds(0, 0, c.side, c.side);
        // Needed because SetBounds has just put the box at the overlay's top-left corner.
        Form1->CentreOuterCircle();
        const auto ops = program.platform.Paint(program.Overlay()).Ops;
        const long ellipses = std::count_if(ops.begin(), ops.end(), [](const auto& op) { return op.Kind == "Ellipse"; });
        // The inner circle is still drawn, so one ellipse means that the outer one was skipped.
        EXPECT_EQ(ellipses, c.drawn ? 2 : 1) << "outer circle " << c.side;
    }
}

}  // namespace

namespace {

TEST(OverlayWindow, AChangeRepaintsOnlyWhatTheShapeCoveredAndCovers) {
    // 1920 x 1080: outer circle 156 x 153 at (408, 410), inner 72 x 73 at (450, 450) on a 972 x 972
    // overlay; one growth step makes the inner one 75 x 76 at (449, 448).
    Program program(1920, 1080);
    // The cast lets the test empty the platform's own list of marked areas; a copy would not see
    // the changes that follow.
    auto& window = const_cast<tk::headless::WindowState&>(program.platform.Window(program.Overlay()));
    struct Case {
        const char* what;
        std::function<void()> act;
        tk::Rect reach;  // what the marked parts together cover
    };
    // The cases share one program and run in order. In the growth step, left and top come from the
    // recentred box, while right and bottom match the new size at the old corner: 450 + 75 = 525
    // and 450 + 76 = 526.
    const Case cases[] = {
        {"a colour change repaints the circle's box",
         [] { Form2->Shape9MouseDown(Form2->Shape9, tk::TMouseButton::mbLeft, 0, 1, 1); }, {408, 410, 564, 563}},
        {"a growth step repaints the old box and the new one",
         [] { Form2->UpDown2Click(Form2->UpDown2, tk::TUDBtnType::btNext); }, {449, 448, 525, 526}},
        {"a box beyond the window is cut to it", [] { Form1->Shape1->SetBounds(-5000, -5000, 20000, 20000); },
         {0, 0, 972, 972}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the areas marked at start-up or by the case before, which would widen the result.
        window.InvalidatedAreas.clear();
        c.act();
        // Stops here if nothing was marked, since front() needs at least one area.
        ASSERT_FALSE(window.InvalidatedAreas.empty());
        tk::Rect reach = window.InvalidatedAreas.front();
        // Joins the areas into one enclosing box, so a change may be marked in one piece or
        // several.
        for (const tk::Rect& r : window.InvalidatedAreas)
            reach = {std::min(reach.Left, r.Left), std::min(reach.Top, r.Top), std::max(reach.Right, r.Right),
                     std::max(reach.Bottom, r.Bottom)};
        EXPECT_EQ(reach, c.reach);
    }
}

}  // namespace
