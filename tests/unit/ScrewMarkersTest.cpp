// Placing, turning, showing and hiding the three screw markers.
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "overlay/ScrewPlacement.h"

namespace {

tk::Point At(const tk::TPanel* p) { return {p->Left(), p->Top()}; }

struct Rotation {
    int32_t p;
    tk::Point a, b, c;
};

TEST(ScrewMarkers, WorkedExampleOnA1024HighScreen) {
    Program program(1280, 1024);
    const Rotation rows[] = {
        {0, {447, 389}, {497, 474}, {399, 476}},
        {45, {487, 406}, {462, 501}, {393, 434}},
        {120, {496, 474}, {399, 474}, {448, 391}},
    };
    for (const Rotation& r : rows) {
        Form2->TrackBar1->SetPosition(r.p);  // raises the change event
        EXPECT_EQ(Form2->lblColScrewPosn->Caption(), std::to_string(r.p));
        EXPECT_EQ(At(Form1->pnlA), r.a) << "p = " << r.p;
        EXPECT_EQ(At(Form1->pnlB), r.b) << "p = " << r.p;
        EXPECT_EQ(At(Form1->pnlC), r.c) << "p = " << r.p;
    }
}

TEST(ScrewMarkers, ProductsTruncateTowardZero) {
    struct Case {
        int32_t r, deg;
        tk::Point xy;
    };
    const Case cases[] = {
        {57, 90, {0, 57}},     {57, -30, {49, -28}},  {57, -150, {-49, -28}}, {57, -270, {0, 57}},
        {57, 45, {40, 40}},    {57, -75, {14, -55}},  {57, -195, {-55, 14}},  {0, 90, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ScrewOffset(c.r, c.deg), c.xy) << c.r << " at " << c.deg;
}

TEST(ScrewMarkers, RadiusComesFromTheUnstretchedDimension) {
    struct Case {
        int32_t w, h, hs, vs;
        int32_t r;
    };
    const Case cases[] = {
        {156, 153, 0, 0, 57},  // no stretch: height, even when the width differs
        {198, 153, 30, 0, 57}, // horizontal: height
        {153, 198, 0, 30, 57}, // vertical: width
        {200, 153, 0, 0, 57},
    };
    for (const Case& c : cases) EXPECT_EQ(ScrewRadius(c.w, c.h, c.hs, c.vs, 27), c.r);
}

TEST(ScrewMarkers, TrackBarKeysTurnTheMarkersAndTheReadout) {
    Program program(1280, 1024);
    program.platform.SetFocus(program.Of(Form2->TrackBar1));
    program.platform.KeyDown(tk::Key::End);
    EXPECT_EQ(Form2->lblColScrewPosn->Caption(), "120");
    EXPECT_EQ(At(Form1->pnlC), (tk::Point{448, 391}));
    program.platform.KeyDown(tk::Key::PageUp);
    EXPECT_EQ(Form2->lblColScrewPosn->Caption(), "118");
    program.platform.KeyDown(tk::Key::Home);
    EXPECT_EQ(At(Form1->pnlA), (tk::Point{447, 389}));
}

TEST(ScrewMarkers, ShowHideAndTurningWhileHidden) {
    Program program(1280, 1024);
    Form2->TrackBar1->SetPosition(45);  // hidden markers are placed too
    for (tk::TPanel* m : {Form1->pnlA, Form1->pnlB, Form1->pnlC}) EXPECT_FALSE(m->Visible());
    const tk::Rect show = Form2->RadioGroup2->ItemRect(0);
    program.platform.Click(program.Of(Form2->RadioGroup2), {show.Left + 10, (show.Top + show.Bottom) / 2});
    EXPECT_EQ(Form2->RadioGroup2->ItemIndex(), 0);
    for (tk::TPanel* m : {Form1->pnlA, Form1->pnlB, Form1->pnlC}) {
        EXPECT_TRUE(m->Visible());
        EXPECT_TRUE(program.platform.Window(program.Of(m)).Visible);
    }
    EXPECT_EQ(At(Form1->pnlA), (tk::Point{487, 406}));
    Form2->RadioGroup2->SetItemIndex(1);
    for (tk::TPanel* m : {Form1->pnlA, Form1->pnlB, Form1->pnlC}) EXPECT_FALSE(m->Visible());
}

TEST(ScrewMarkers, OnlyThePlacingCallersMoveThem) {
    Program program(1280, 1024);
    const tk::Point a = At(Form1->pnlA);
    Form2->UpDown2Click(Form2->UpDown2, tk::TUDBtnType::btNext);
    Form2->UpDown3->SetPosition(20);
    Form2->UpDown3Click(Form2->UpDown3, tk::TUDBtnType::btNext);
    program.platform.Click(program.Of(Form2->SpeedButton3), {13, 13});
    EXPECT_EQ(At(Form1->pnlA), a) << "markers are children of the overlay: a nudge carries them";
    // With the horizontal stretch in force the radius still comes from the height.
    Form2->UpDown1Click(Form2->UpDown1, tk::TUDBtnType::btPrev);  // 148 x 145 -> stretched width
    const int32_t r = 145 / 2 - 13 - 6;
    EXPECT_EQ(At(Form1->pnlA), (tk::Point{460 - 13, 460 - (14 + r)}));
}

}  // namespace
