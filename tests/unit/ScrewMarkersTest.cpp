// Placing, turning, showing and hiding the three screw markers.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramFixture.h"
#include "measure/Screw.h"
#include "overlay/ScrewPlacement.h"

namespace {

tk::Point At(const tk::TPanel* p) { return {p->Left(), p->Top()}; }

struct Rotation {
    int32_t p;
    tk::Point a, b, c;
};

// The worked example: a 1024 high screen (overlay 921, centre 460), markers at each rotation.
const Rotation kWorkedExample[] = {
    {0, {447, 389}, {497, 474}, {399, 476}},
    {45, {487, 406}, {462, 501}, {393, 434}},
    {120, {496, 474}, {399, 474}, {448, 391}},
};
const Rotation& Row(int32_t p) {
    return *std::find_if(std::begin(kWorkedExample), std::end(kWorkedExample), [p](const Rotation& r) { return r.p == p; });
}

void ExpectMarkersAt(const Rotation& r) {
    SCOPED_TRACE("p = " + std::to_string(r.p));
    EXPECT_EQ(Form2->lblColScrewPosn->Caption(), std::to_string(r.p));
    EXPECT_EQ(At(Form1->pnlA), r.a);
    EXPECT_EQ(At(Form1->pnlB), r.b);
    EXPECT_EQ(At(Form1->pnlC), r.c);
}

TEST(ScrewMarkers, WorkedExampleOnA1024HighScreen) {
    Program program(1280, 1024);
    // Row 0 is the rotation at start-up: the track bar stands there already, so setting it raises
    // nothing and the row checks the placement start-up made from the finished overlay.
    for (const Rotation& r : kWorkedExample) {
        Form2->TrackBar1->SetPosition(r.p);  // raises the change event
        ExpectMarkersAt(r);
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
    ExpectMarkersAt(Row(120));
    program.platform.KeyDown(tk::Key::PageUp);
    EXPECT_EQ(Form2->lblColScrewPosn->Caption(), "118");
    program.platform.KeyDown(tk::Key::Home);
    ExpectMarkersAt(Row(0));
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
    ExpectMarkersAt(Row(45));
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
    // The outer circle's up/down control re-places them: shrunk to 148 x 145 with the horizontal
    // stretch in force, the radius is 53, from the height (the radius table's horizontal row).
    Form2->UpDown1Click(Form2->UpDown1, tk::TUDBtnType::btPrev);
    EXPECT_EQ(At(Form1->pnlA), (tk::Point{447, 393}));
}

// The guidance names a screw by the marker the user sees: an offset from the overlay's centre
// toward a marker's drawn centre (screen coordinates, y down) is "toward" that marker, the
// opposite one "away" from it, at every rotation and whichever way the circles are stretched.
TEST(ScrewMarkers, GuidanceNamesTheMarkerDrawnInTheOffsetsDirection) {
    Program program(1280, 1024);
    const std::pair<const char*, std::function<void()>> stretches[] = {
        {"unstretched", [] {}},
        {"30 % wider", [] {
             Form2->UpDown3->SetPosition(30);
             Form2->UpDown3Click(Form2->UpDown3, tk::TUDBtnType::btNext);
         }},
        {"30 % taller", [] {
             Form2->rgWhichWay->SetItemIndex(1);
             Form2->UpDown3->SetPosition(30);
             Form2->UpDown3Click(Form2->UpDown3, tk::TUDBtnType::btNext);
         }},
    };
    for (const auto& [name, stretch] : stretches) {
        stretch();
        for (int32_t p : {0, 30, 45, 60, 90, 100, 119, 120}) {
            Form2->TrackBar1->SetPosition(p);
            const tk::TPanel* markers[] = {Form1->pnlA, Form1->pnlB, Form1->pnlC};
            for (int32_t number = 1; number <= 3; ++number) {
                SCOPED_TRACE(std::string(name) + ", p = " + std::to_string(p) + ", marker " + std::to_string(number));
                const tk::TPanel& m = *markers[number - 1];
                const double dx = m.Left() + m.Width() / 2.0 - Form1->Width() / 2.0;
                const double dy = m.Top() + m.Height() / 2.0 - Form1->Height() / 2.0;
                const rz::measure::Screw toward = rz::measure::ScrewFor(dx, dy, p), away = rz::measure::ScrewFor(-dx, -dy, p);
                EXPECT_EQ(toward.number, number);
                EXPECT_TRUE(toward.toward);
                EXPECT_EQ(away.number, number);
                EXPECT_FALSE(away.toward);
            }
        }
    }
}

}  // namespace
