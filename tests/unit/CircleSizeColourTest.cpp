// Growing and shrinking the circles in 5 % steps, and their colours.
#include <gtest/gtest.h>

#include "ProgramFixture.h"

namespace {

using Size = std::pair<int32_t, int32_t>;  // width, height
Size SizeOf(const tk::TShape* s) { return {s->Width(), s->Height()}; }

struct StepRow {
    const char* name;
    bool outer;
    tk::TUDBtnType button;
    std::vector<Size> sizes;  // after each permitted step; one more press changes nothing
    // Set where the steps meet no guard within the test: the list is then only a sample, and the
    // extra press that must be refused is left out.
    bool unlimited;
};

// Each size is the one before times 105 or 95, divided by 100 and cut to a whole number, width and
// height apart. From 75 x 76, 7875 / 100 gives 78 and 7980 / 100 gives 79. Because of the cut, a
// step back need not return to the same size: 78 x 79 would shrink to 74 x 75.
const StepRow kRows[] = {
    {"UpDown1 upper", true, tk::TUDBtnType::btNext, {{163, 160}, {171, 168}}, true},
    {"UpDown1 lower", true, tk::TUDBtnType::btPrev,
     {{148, 145}, {140, 137}, {133, 130}, {126, 123}, {119, 116}, {113, 110}, {107, 104}, {101, 98}, {95, 93},
      {90, 88}, {85, 83}, {80, 78}, {76, 74}, {72, 70}},
     false},
    {"UpDown2 upper", false, tk::TUDBtnType::btNext,
     {{75, 76}, {78, 79}, {81, 82}, {85, 86}, {89, 90}, {93, 94}, {97, 98}, {101, 102}, {106, 107}, {111, 112},
      {116, 117}, {121, 122}, {127, 128}, {133, 134}, {139, 140}, {145, 147}, {152, 154}},
     false},
    {"UpDown2 lower", false, tk::TUDBtnType::btPrev, {{68, 69}, {64, 65}, {60, 61}, {57, 57}, {54, 54}}, false},
};

TEST(CircleSize, StepTablesFromTheStartSizes) {
    for (const StepRow& row : kRows) {
        SCOPED_TRACE(row.name);
        // A new program for each row starts both circles at their first sizes. The circle is
        // looked up after it, so that it belongs to this program's forms.
        Program program(1280, 1024);
        tk::TShape* circle = row.outer ? Form1->Shape1 : Form1->Shape2;
        // Calls the click handlers directly, so the steps don't depend on the up-down controls'
        // own positions and limits.
        auto press = [&] {
            row.outer ? Form2->UpDown1Click(Form2->UpDown1, row.button) : Form2->UpDown2Click(Form2->UpDown2, row.button);
        };
        for (const Size& expected : row.sizes) {
            press();
            EXPECT_EQ(SizeOf(circle), expected);
        }
        if (!row.unlimited) {
            press();
            EXPECT_EQ(SizeOf(circle), row.sizes.back()) << "the guard refuses the next step";
        }
        // Re-centred after every press: centre at the overlay's centre.
        EXPECT_EQ(circle->Left() + circle->Width() / 2, 460);
        // As with the width, half is taken by integer division, so an odd size must be placed with
        // the same rounding: a width of 171 counts as 85 and needs Left at 375.
        EXPECT_EQ(circle->Top() + circle->Height() / 2, 460);
    }
}

TEST(CircleSize, LowerArrowClickOnTheInnerControlAtItsMinimumStillShrinks) {
    Program program(1280, 1024);
    // At its minimum the control can't lower Position any further, so the step has to come from
    // the click itself, not from a change of position.
    ASSERT_EQ(Form2->UpDown2->Position(), 0);
    program.platform.Click(program.Of(Form2->UpDown2), {8, 30});  // lower half
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{68, 69}));
}

TEST(CircleSize, OuterKeepsGrowingPastTheControlsMaximum) {
    Program program(1280, 1024);
    // Enough clicks on the upper half to bring the control to its maximum, which the next line
    // confirms.
    for (int i = 0; i < 50; ++i) program.platform.Click(program.Of(Form2->UpDown1), {8, 5});
    EXPECT_EQ(Form2->UpDown1->Position(), 100);
    const Size before = SizeOf(Form1->Shape1);
    program.platform.Click(program.Of(Form2->UpDown1), {8, 5});
    EXPECT_EQ(Form2->UpDown1->Position(), 100);
    // Worked out from the size just read, with the same cut to whole numbers as in the step table.
    EXPECT_EQ(SizeOf(Form1->Shape1), (Size{before.first * 105 / 100, before.second * 105 / 100}));
}

TEST(CircleSize, OuterClickReplacesTheMarkersEvenWhenTheSizeIsRefused) {
    Program program(1280, 1024);
    Form2->UpDown1Click(Form2->UpDown1, tk::TUDBtnType::btNext);
    // 163 x 160: r = 80 - 13 - 6 = 61; marker 1 straight above the centre.
    EXPECT_EQ(Form1->pnlA->Left(), 460 - 13);
    EXPECT_EQ(Form1->pnlA->Top(), 460 - (14 + 61));
    Form1->Shape2->SetHeight(500);  // the guard now refuses a shrink of the outer circle
    // Moved away on purpose: finding the marker at 460 - 13 = 447 again shows that the refused
    // click still placed it.
    Form1->pnlA->SetLeft(0);
    Form2->UpDown1Click(Form2->UpDown1, tk::TUDBtnType::btPrev);
    EXPECT_EQ(SizeOf(Form1->Shape1), (Size{163, 160}));
    EXPECT_EQ(Form1->pnlA->Left(), 447) << "re-placed to the same position";
}

TEST(CircleSize, InnerCircleIsCappedAt1000) {
    Program program(1280, 1024);
    // The outer circle is made larger than the cap, so that it isn't what holds the inner one
    // back: 980 * 105 / 100 would be 1029, and the cap makes it 1000.
    Form1->Shape1->SetBounds(0, 0, 1100, 1100);
    Form1->Shape2->SetBounds(0, 0, 980, 980);
    Form2->UpDown2Click(Form2->UpDown2, tk::TUDBtnType::btNext);
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{1000, 1000}));
    Form2->UpDown2Click(Form2->UpDown2, tk::TUDBtnType::btNext);
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{1000, 1000})) << "the guard passes, the cap holds";
}

TEST(CircleSize, InnerShrinkGuardLooksAtTheWidthOnly) {
    Program program(1280, 1024);
    // From a width of 56 the step passes and gives 5320 / 100 = 53, although the height is only 20
    // and goes to 19. From 53 the next press is refused, and then the height stays as well.
    Form1->Shape2->SetBounds(0, 0, 56, 20);
    Form2->UpDown2Click(Form2->UpDown2, tk::TUDBtnType::btPrev);
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{53, 19}));
    Form2->UpDown2Click(Form2->UpDown2, tk::TUDBtnType::btPrev);
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{53, 19}));
}

TEST(CircleSize, OuterGrowthNeverWraps) {
    Program program(1280, 1024);
    Size last = SizeOf(Form1->Shape1);
    // More presses than the growth needs to reach the 32-bit limit. The refused ones leave the
    // size as it was, so equal sizes pass, while a smaller or negative one, as a wrapped product
    // could give, stops the test at once.
    for (int i = 0; i < 260; ++i) {
        Form2->UpDown1Click(Form2->UpDown1, tk::TUDBtnType::btNext);
        const Size now = SizeOf(Form1->Shape1);
        ASSERT_GE(now.first, last.first);
        ASSERT_GE(now.second, last.second);
        last = now;
    }
    // The last size is one whose next growth product would not fit in 32 bits.
    EXPECT_GT(int64_t(last.second) * 105, int64_t(INT32_MAX));
    // INT32_MAX / 105 is about 20,452,225, so a height that has passed that point clears this
    // round number too.
    EXPECT_GT(last.second, 20'000'000);
    // Left is by now some ten million pixels below zero, and the centre must still come out
    // exactly.
    EXPECT_EQ(Form1->Shape1->Left() + Form1->Shape1->Width() / 2, 460) << "still centred";
}

struct SwatchRow {
    // A pointer to the member, not to a shape: the table exists before any form does, and the test
    // applies it to the current program's Form2.
    tk::TShape* TForm2::*swatch;
    bool outer;
    tk::TColor colour;
};

// For each circle, neighbouring rows differ in colour and so do the last and the first. A press
// that did nothing would therefore leave the previous colour and fail, also when the second mouse
// button starts the table again.
const SwatchRow kSwatches[] = {
    {&TForm2::Shape2, true, tk::clBlue},    {&TForm2::Shape9, true, tk::clAqua},
    {&TForm2::Shape10, true, tk::clLime},   {&TForm2::Shape1, true, tk::clRed},
    {&TForm2::Shape12, false, tk::clBlue},  {&TForm2::Shape13, false, tk::clAqua},
    {&TForm2::Shape11, false, tk::clRed},   {&TForm2::Shape14, false, tk::clLime},
};

TEST(CircleColour, EverySwatchColoursItsCircleAndCaptionWithAnyButton) {
    Program program(1280, 1024);
    for (tk::TMouseButton button : {tk::TMouseButton::mbLeft, tk::TMouseButton::mbRight}) {
        for (const SwatchRow& row : kSwatches) {
            const tk::TShape* swatch = Form2->*row.swatch;
            // Swatches are drawn on Panel1, so the press reaches Panel1's window at the swatch's place.
            program.platform.MouseDown(program.Of(Form2->Panel1), {swatch->Left() + 7, swatch->Top() + 7}, button);
            const tk::TShape* circle = row.outer ? Form1->Shape1 : Form1->Shape2;
            const tk::TLabel* caption = row.outer ? Form2->Label2 : Form2->Label3;
            // Checked before the mouse button is let go: the press alone has to set the colour.
            EXPECT_EQ(circle->PenColor(), row.colour);
            EXPECT_EQ(caption->Font().Color, row.colour);
            EXPECT_EQ(circle->PenWidth(), 3);
            program.platform.MouseUp(program.Of(Form2->Panel1), {swatch->Left() + 7, swatch->Top() + 7}, button);
        }
    }
    EXPECT_EQ(SizeOf(Form1->Shape1), (Size{156, 153})) << "a colour change moves and sizes nothing";
}

}  // namespace
