// Stretching both circles horizontally or vertically by 0 to 30 %.
#include <gtest/gtest.h>

#include "ProgramFixture.h"

namespace {

using Size = std::pair<int32_t, int32_t>;
Size SizeOf(const tk::TShape* s) { return {s->Width(), s->Height()}; }

// Acts as the upper arrow does: the position goes up by one and then the click handler applies it.
// The position stops at 30, so further calls repeat the 30 % stretch.
void Upper(int times = 1) {
    for (int i = 0; i < times; ++i) {
        Form2->UpDown3->SetPosition(Form2->UpDown3->Position() + 1);
        Form2->UpDown3Click(Form2->UpDown3, tk::TUDBtnType::btNext);
    }
}

TEST(Stretch, WorkedExampleRowByRow) {
    Program program(1280, 1024);
    struct Row {
        std::function<void()> action;
        int32_t position, h, v;
        Size outer, inner;
        const char* readout;
    };
    // The rows build on each other, so their order matters. The stretched side is taken from the
    // other side and truncated: 153 * 1.01 = 154.53 gives 154, and 73 * 1.3 = 94.9 gives 94.
    // Because it never starts from the previously stretched side, the rounding does not add up
    // over many steps.
    const Row rows[] = {
        {[] {}, 0, 0, 0, {156, 153}, {72, 73}, "0"},
        {[] { Upper(); }, 1, 1, 0, {154, 153}, {73, 73}, "1"},
        {[] { Upper(); }, 2, 2, 0, {156, 153}, {74, 73}, "2"},
        {[] { Upper(8); }, 10, 10, 0, {168, 153}, {80, 73}, "10"},
        {[] { Upper(20); }, 30, 30, 0, {198, 153}, {94, 73}, "30"},
        {[] { Upper(); }, 30, 30, 0, {198, 153}, {94, 73}, "30"},
        {[] { Form2->rgWhichWay->SetItemIndex(1); }, 0, 0, 0, {153, 153}, {73, 73}, "0"},
        {[] { Upper(); }, 1, 0, 1, {153, 154}, {73, 73}, "1"},
    };
    for (const Row& r : rows) {
        r.action();
        EXPECT_EQ(Form2->UpDown3->Position(), r.position);
        EXPECT_EQ(HStretch, r.h);
        EXPECT_EQ(VStretch, r.v);
        EXPECT_EQ(SizeOf(Form1->Shape1), r.outer);
        EXPECT_EQ(SizeOf(Form1->Shape2), r.inner);
        EXPECT_EQ(Form2->lblDistNum->Caption(), r.readout);
        // The overlay is 921 pixels on this screen, so its centre is 460, and each resize has to
        // keep the circles around it.
        EXPECT_EQ(Form1->Shape1->Left() + Form1->Shape1->Width() / 2, 460);
        EXPECT_EQ(Form1->Shape2->Top() + Form1->Shape2->Height() / 2, 460);
    }
}

TEST(Stretch, LowerArrowAtStartUpMakesBothCirclesCircularAtTheirHeights) {
    Program program(1280, 1024);
    // The position is already at its minimum, yet the click still runs the handler. A stretch of 0
    // sets the widths to the heights, so 156 becomes 153 and 72 becomes 73.
    program.platform.Click(program.Of(Form2->UpDown3), {8, 30});
    EXPECT_EQ(Form2->UpDown3->Position(), 0);
    EXPECT_EQ(SizeOf(Form1->Shape1), (Size{153, 153}));
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{73, 73}));
    EXPECT_EQ(Form2->lblDistNum->Caption(), "0");
}

TEST(Stretch, SizeStepOnAStretchedCircleIsRecomputedByTheNextStretch) {
    Program program(1280, 1024);
    Upper(30);
    ASSERT_EQ(SizeOf(Form1->Shape1), (Size{198, 153}));
    Form2->UpDown1Click(Form2->UpDown1, tk::TUDBtnType::btNext);
    EXPECT_EQ(SizeOf(Form1->Shape1), (Size{207, 160}));
    Form2->UpDown3Click(Form2->UpDown3, tk::TUDBtnType::btNext);  // position stays 30
    // The stretch starts again from the height the size step left: 160 * 1.3 = 208, not the 207
    // that the step itself produced.
    EXPECT_EQ(SizeOf(Form1->Shape1), (Size{208, 160}));
}

TEST(Stretch, InnerCircleStaysWithinItsLimit) {
    Program program(1280, 1024);
    // Set directly to a size where the stretch passes the limit: 800 * 1.3 = 1040 is cut to 1000,
    // while the height stays 800.
    Form1->Shape2->SetBounds(0, 0, 800, 800);
    Form2->UpDown3->SetPosition(30);
    Form2->UpDown3Click(Form2->UpDown3, tk::TUDBtnType::btNext);
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{1000, 800}));
}

// The radius comes from the unstretched side, which these actions leave at 153, so the markers
// still fit the circle without being placed again.
TEST(Stretch, LeavesTheMarkersWhereTheyAre) {
    Program program(1280, 1024);
    const tk::Point a{Form1->pnlA->Left(), Form1->pnlA->Top()};
    Upper(12);
    Form2->rgWhichWay->SetItemIndex(1);
    Upper(5);
    EXPECT_EQ((tk::Point{Form1->pnlA->Left(), Form1->pnlA->Top()}), a);
}

TEST(Stretch, ChangingDirectionRemovesEveryStretch) {
    Program program(1280, 1024);
    Upper(7);
    Form2->rgWhichWay->SetItemIndex(1);
    Upper(4);
    Form2->rgWhichWay->SetItemIndex(0);
    EXPECT_EQ(HStretch, 0);
    EXPECT_EQ(VStretch, 0);
    EXPECT_EQ(Form2->UpDown3->Position(), 0);
    EXPECT_EQ(Form2->lblDistNum->Caption(), "0");
    // The 4 % vertical stretch had made the outer circle 153 x 159. Going back takes the size from
    // the unstretched width, so it returns to 153 and not to the taller side.
    EXPECT_EQ(SizeOf(Form1->Shape1), (Size{153, 153}));
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{73, 73}));
}

// A mouse click is used because the point is that choosing the selected entry raises no change.
// Had the handler run, the widths would have become 153 and 73.
TEST(Stretch, ClickOnTheSelectedDirectionChangesNothing) {
    Program program(1280, 1024);
    const tk::Rect row = Form2->rgWhichWay->ItemRect(0);
    program.platform.Click(program.Of(Form2->rgWhichWay), {row.Left + 10, (row.Top + row.Bottom) / 2});
    EXPECT_EQ(Form2->rgWhichWay->ItemIndex(), 0);
    EXPECT_EQ(SizeOf(Form1->Shape1), (Size{156, 153}));
    EXPECT_EQ(SizeOf(Form1->Shape2), (Size{72, 73}));
}

}  // namespace
