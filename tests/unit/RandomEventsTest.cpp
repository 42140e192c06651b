// Long random sequences of user events on the headless platform keep the program's invariants.
// RZ_RANDOM_EVENTS sets the number of events (the benchmark script runs a million).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "ProgramFixture.h"
#include "overlay/ScrewPlacement.h"

namespace {

// An unset variable gives 20000, which the test splits into 5000 events for each of its four
// seeds. Text that is no number gives 0 from atol, and then no event runs at all.
long EventCount() {
    const char* env = std::getenv("RZ_RANDOM_EVENTS");
    return env ? std::atol(env) : 20000;
}

// Events reach the program either as platform input or through a control's setter. The draws come
// from the seeded generator alone, so a failing seed and event index can be replayed with the same
// standard library. The program is held by reference and must outlive this object.
class RandomUser {
public:
    RandomUser(Program& program, uint32_t seed) : program_(program), rng_(seed) {}

    // One user event; returns true when it placed the markers.
    bool Act() {
        tk::headless::HeadlessPlatform& p = program_.platform;
        // Ten kinds of event, each as likely; the up/down arrows have two of the ten.
        switch (Pick(10)) {
        case 0: {  // press or release an arrow, any button, sometimes released elsewhere
            tk::TSpeedButton* arrows[] = {Form2->SpeedButton1, Form2->SpeedButton2, Form2->SpeedButton3,
                                          Form2->SpeedButton4};
            tk::TSpeedButton* arrow = arrows[Pick(4)];
            const auto button = Pick(4) == 0 ? tk::TMouseButton::mbRight : tk::TMouseButton::mbLeft;
            // Press and release are separate events, so the clock, the speed or the colours may
            // change while an arrow is held, and a release may come with no press before it. One
            // release in three goes to the overlay instead of the arrow.
            if (Pick(2)) p.MouseDown(arrow->GetHandle(), {13, 13}, button);
            else p.MouseUp(Pick(3) ? arrow->GetHandle() : program_.Overlay(), {13, 13}, button);
            return false;
        }
        case 1:
            // Moves the clock by 0 to 299 ms, which gives the nudge timer time to come due between
            // a press and its release.
            p.Advance(Pick(300));
            return false;
        case 2:
        case 3: {  // click or hold an up/down arrow
            tk::TUpDown* controls[] = {Form2->UpDown1, Form2->UpDown2, Form2->UpDown3};
            tk::TUpDown* c = controls[Pick(3)];
            // A y of 5 hits the upper arrow and 30 the lower one.
            const tk::Point at{8, Pick(2) ? 5 : 30};
            p.MouseDown(c->GetHandle(), at);
            if (Pick(4) == 0) p.Advance(Pick(900));
            p.MouseUp(c->GetHandle(), at);
            // Of these three controls, the outer circle's re-places the markers. The other two
            // leave them where they are, so CheckInvariants must not expect a fresh placement.
            return c == Form2->UpDown1;
        }
        case 4: {  // a swatch, any button
            tk::TShape* swatches[] = {Form2->Shape1,  Form2->Shape2,  Form2->Shape9,  Form2->Shape10,
                                      Form2->Shape11, Form2->Shape12, Form2->Shape13, Form2->Shape14};
            tk::TShape* s = swatches[Pick(8)];
            // The mouse events go to Panel1's window, so the point is the swatch's place within
            // the panel, moved 5 pixels in to land on it.
            const tk::Point at{s->Left() + 5, s->Top() + 5};
            const auto button = Pick(2) ? tk::TMouseButton::mbRight : tk::TMouseButton::mbLeft;
            p.MouseDown(Form2->Panel1->GetHandle(), at, button);
            p.MouseUp(Form2->Panel1->GetHandle(), at, button);
            return false;
        }
        case 5: {  // the track bar by keys
            const int keys[] = {tk::Key::Left, tk::Key::Right, tk::Key::Up, tk::Key::Down, tk::Key::PageUp,
                                tk::Key::PageDown, tk::Key::Home, tk::Key::End};
            // KeyDown names no window, so the track bar needs the focus first.
            p.SetFocus(Form2->TrackBar1->GetHandle());
            p.KeyDown(keys[Pick(8)]);
            // True even when the key changes nothing, such as Home at position 0. The markers then
            // still stand where an earlier placement put them, and that must satisfy the same
            // check.
            return true;
        }
        case 6:
            // Pick(121) yields 0 to 120, so both ends of the track are reached.
            Form2->TrackBar1->SetPosition(Pick(121));
            return true;
        case 7:
            Form2->rgWhichWay->SetItemIndex(Pick(2));
            return false;
        case 8:
            Form2->RadioGroup1->SetItemIndex(Pick(3));
            return false;
        default:  // 9
            Form2->RadioGroup2->SetItemIndex(Pick(2));
            return false;
        }
    }

private:
    // Both bounds are inclusive, hence n - 1. n must be at least 1, because the distribution has
    // no valid range otherwise.
    int32_t Pick(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng_); }
    Program& program_;
    std::mt19937 rng_;
};

// Returns void because the ASSERT macros need it. A failed one leaves this function but not its
// caller, which has to test for the failure itself.
void CheckInvariants(bool placed) {
    ASSERT_EQ(Form2->Label2->Font().Color, Form1->Shape1->PenColor());
    ASSERT_EQ(Form2->Label3->Font().Color, Form1->Shape2->PenColor());
    ASSERT_TRUE(HStretch == 0 || VStretch == 0);
    const int32_t selected = Form2->rgWhichWay->ItemIndex() == 0 ? HStretch : VStretch;
    // Stricter than the check that one stretch is zero: with the selected stretch at 0, a leftover
    // in the other direction would pass that one but fails here.
    ASSERT_EQ(Form2->rgWhichWay->ItemIndex() == 0 ? VStretch : HStretch, 0);
    ASSERT_EQ(selected, Form2->UpDown3->Position());
    ASSERT_EQ(Form2->lblDistNum->Caption(), std::to_string(selected));
    ASSERT_LE(Form1->Shape2->Width(), 1000);
    ASSERT_LE(Form1->Shape2->Height(), 1000);
    ASSERT_GT(Form1->Shape1->Width(), 0);
    ASSERT_GT(Form1->Shape1->Height(), 0);
    ASSERT_GE(Form1->Top(), MinTop);
    ASSERT_LE(Form1->Top(), MaxTop);
    ASSERT_GE(Form1->Left(), MinLeft);
    ASSERT_LE(Form1->Left(), MaxLeft);
    if (!placed) return;
    ASSERT_EQ(Form2->lblColScrewPosn->Caption(), std::to_string(Form2->TrackBar1->Position()));
    // Recomputed from the present sizes, so a placement made with an outdated circle size or
    // stretch shows up as a wrong distance.
    const int32_t r = ScrewRadius(Form1->Shape1->Width(), Form1->Shape1->Height(), HStretch, VStretch,
                                  Form1->pnlA->Width());
    for (const tk::TPanel* m : {Form1->pnlA, Form1->pnlB, Form1->pnlC}) {
        const double dx = m->Left() + m->Width() / 2 - Form1->Width() / 2;
        const double dy = m->Top() + m->Height() / 2 - Form1->Height() / 2;
        const double distance = std::hypot(dx, dy);
        // Each coordinate is truncated toward zero, so the centre lies at most one pixel short on each axis.
        ASSERT_LE(distance, std::abs(r) + 1e-9);
        // For a radius of 57 at -30 degrees the offset is (49, -28), about 56.4 from the centre,
        // which lies between 57 - 1.41 and 57. The 1e-9 absorbs floating-point error, and abs
        // covers a negative radius, which puts a marker on the opposite side at the same distance.
        ASSERT_GE(distance, std::abs(r) - std::sqrt(2.0) - 1e-9);
    }
}

TEST(RandomEvents, InvariantsHoldThroughLongRandomSequences) {
    const long events = EventCount();
    const uint32_t seeds[] = {1, 2, 3, 4};
    for (uint32_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Program program(seed % 2 ? 1920 : 1366, seed % 2 ? 1080 : 768);
        RandomUser user(program, seed);
        // The division drops a remainder: 20002 events still give 5000 for each seed.
        for (long i = 0; i < events / long(std::size(seeds)); ++i) {
            const bool placed = user.Act();
            CheckInvariants(placed);
            // Without this stop the loop would run on after a broken invariant and could report
            // the same damage thousands of times.
            if (testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "after event " << i;
                return;
            }
        }
    }
}

}  // namespace
