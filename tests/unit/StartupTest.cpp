// The start-up sequence of both windows, the start-up settings, the loop and shutdown.
#include <gtest/gtest.h>

#include "ProgramFixture.h"

namespace {

// The headless platform logs its calls as text, and IndexOf gives the place of the first one that
// starts with a prefix, so order is checked by comparing places. A call that was never made fails
// the test inside IndexOf, since its -1 would otherwise pass as "earlier".
TEST(Startup, HandlersRunInOrderAndNoneAgainWhenTheLoopStarts) {
    Program program(1280, 1024);
    const std::string overlay = std::to_string(program.Overlay());
    const std::string panel = std::to_string(program.Panel());
    // Overlay: native window, its colour key, on screen; then the panel's creation
    // handler (the Slow interval restarts the nudge timer), its native window, its show handler
    // (the move), and on screen.
    const long steps[] = {
        program.IndexOf("CreateNativeWindow " + overlay),
        program.IndexOf("SetColorKey " + overlay),
        program.IndexOf("SetVisible " + overlay + " 1"),
        program.IndexOf("StartTimer"),  // the layout's timer starts at construction...
        program.IndexOf("CreateNativeWindow " + panel),
        program.IndexOf("SetBounds " + panel),
        program.IndexOf("SetVisible " + panel + " 1"),
    };
    // The array isn't in order of time: its fourth entry, the first StartTimer of any interval,
    // has to come before the overlay's window.
    EXPECT_LT(steps[3], steps[0]) << "the nudge timer runs from the moment the overlay is built";
    EXPECT_LT(steps[0], steps[1]);
    EXPECT_LT(steps[1], steps[2]);
    // The nudge timer restarted at the slow speed's interval.
    const long slow = program.IndexOf("StartTimer 50 ms");
    // This also shows that the first StartTimer used another interval. Had it been 50 ms, slow
    // would equal steps[3], which lies before steps[0], and the comparison would fail.
    EXPECT_LT(steps[2], slow);
    EXPECT_LT(slow, steps[4]);
    EXPECT_LT(steps[4], steps[5]);
    EXPECT_LT(steps[5], steps[6]);

    // A copy, because the run below adds to the same list and the window count is compared with
    // the one from before it.
    const std::vector<std::string> before = program.platform.Calls;
    program.RunToEnd();
    // These counts cover start-up and the run together, so 1 means that start-up made the call and
    // the loop didn't repeat it.
    EXPECT_EQ(program.Count("SetColorKey"), 1);
    EXPECT_EQ(program.Count("StartTimer 50 ms"), 1);
    EXPECT_EQ(program.Count("SetBounds " + panel), 2) << "FormShow sets Top, then Left, once";
    EXPECT_EQ(program.Count("CreateNativeWindow"), std::count_if(before.begin(), before.end(), [](const std::string& c) {
                  return c.rfind("CreateNativeWindow", 0) == 0;
              }));
}

// RunToEnd is needed before the checks, because Run shows the main window again. The first
// BringToForeground for the overlay must come after the panel's first showing, otherwise the panel
// could end up in front.
TEST(Startup, OverlayIsInFrontAndForegroundOnceTheLoopStarts) {
    Program program(1280, 1024);
    program.RunToEnd();
    EXPECT_EQ(program.platform.Foreground(), program.Overlay());
    EXPECT_GT(program.IndexOf("BringToForeground " + std::to_string(program.Overlay())),
              program.IndexOf("SetVisible " + std::to_string(program.Panel()) + " 1"));
    EXPECT_TRUE(program.platform.Window(program.Panel()).Visible);
}

TEST(Startup, TitleIsSetBeforeAnyWindowExists) {
    Program program(1280, 1024);
    EXPECT_EQ(program.platform.Title, "Rerizav Reruzere");
    // Without a handle the prefix matches the first native window of any kind, so the title has to
    // precede them all.
    EXPECT_LT(program.IndexOf("SetApplicationTitle"), program.IndexOf("CreateNativeWindow"));
    EXPECT_EQ(program.app.MainForm(), Form1);
}

TEST(Startup, ControlPanelStartsWithItsSettings) {
    Program program(1280, 1024);
    EXPECT_EQ(Form2->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(Form1->Timer1->Interval(), 50u);
    EXPECT_TRUE(Form1->Timer1->Enabled());
    // Item 0 is the horizontal stretch and item 1 the vertical one.
    EXPECT_EQ(Form2->rgWhichWay->ItemIndex(), 0);
    // Item 1 hides the screw markers and item 0 shows them, hence the invisible markers checked
    // next.
    EXPECT_EQ(Form2->RadioGroup2->ItemIndex(), 1);
    for (tk::TPanel* marker : {Form1->pnlA, Form1->pnlB, Form1->pnlC}) EXPECT_FALSE(marker->Visible());
    EXPECT_EQ(Form2->UpDown1->Position(), 50);
    EXPECT_EQ(Form2->UpDown2->Position(), 0);
    EXPECT_EQ(Form2->UpDown3->Position(), 0);
    EXPECT_EQ(Form2->TrackBar1->Position(), 0);
    EXPECT_EQ(Form2->lblDistNum->Caption(), "0");
    EXPECT_EQ(Form2->lblColScrewPosn->Caption(), "0");
    EXPECT_EQ(Form2->Label2->Font().Color, tk::clRed);
    EXPECT_EQ(Form2->Label3->Font().Color, tk::clLime);
    // The panel was hidden while its creation handler ran, so no stretch direction was applied.
    EXPECT_EQ(Form1->Shape1->Width(), 156);
    EXPECT_EQ(Form1->Shape1->Height(), 153);
    EXPECT_EQ(Form1->Shape2->Width(), 72);
    EXPECT_EQ(Form1->Shape2->Height(), 73);
    EXPECT_EQ(HStretch, 0);
    EXPECT_EQ(VStretch, 0);
    EXPECT_EQ(MoveDir, 0);
}

// A screen size and the top left corner expected for the panel on it. The values fit left = width
// / 2 + 40 and top = height / 2 - 169, the panel's height, with halves truncated: 1920x1080 gives
// 960 + 40 = 1000 and 540 - 169 = 371, so the bottom edge lies at mid-screen. The odd 1365x767
// gives 682 + 40 = 722 and 383 - 169 = 214.
struct PanelPlace {
    int32_t screenW, screenH;
    tk::Point at;
};

// Also serves as the test's name suffix, where googletest accepts only letters, digits and
// underscores; each size may therefore appear only once.
std::string Name(const PanelPlace& c) { return std::to_string(c.screenW) + "x" + std::to_string(c.screenH); }
void PrintTo(const PanelPlace& c, std::ostream* os) { *os << Name(c); }

class PanelPlacement : public testing::TestWithParam<PanelPlace> {};

TEST_P(PanelPlacement, StandsJustRightOfTheCentre) {
    const PanelPlace& c = GetParam();
    Program program(c.screenW, c.screenH);
    EXPECT_EQ((tk::Point{Form2->Left(), Form2->Top()}), c.at);
    EXPECT_EQ(Form2->Width(), 624);
    EXPECT_EQ(Form2->Height(), 169);
    // The form's own fields and the native window's bounds must agree; at 1920x1080 the window
    // spans (1000, 371)-(1624, 540).
    EXPECT_EQ(program.platform.Window(program.Panel()).Bounds,
              (tk::Rect{c.at.X, c.at.Y, c.at.X + 624, c.at.Y + 169}));
    const auto& params = program.platform.Window(program.Panel()).Params;
    EXPECT_EQ(params.Kind, tk::WindowKind::Dialog);
    EXPECT_EQ(params.Caption, "Control Panel");
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelPlacement,
                         testing::Values(PanelPlace{1920, 1080, {1000, 371}}, PanelPlace{1366, 768, {723, 215}},
                                         PanelPlace{1365, 767, {722, 214}}),
                         [](const testing::TestParamInfo<PanelPlace>& info) { return Name(info.param); });

// Every option the program knows passes; --help asks for the usage; anything else is said.
TEST(Startup, TheCommandLineIsCheckedBeforeAnyWindow) {
    // A problem leaves the flags read before it standing: with "--measure --colour red", Measure
    // stays true. Problem names --colour, not the "red" that follows.
    const struct {
        std::vector<std::string> args;
        bool measure, help;
        std::string problem;
    } cases[] = {
        {{}, false, false, ""},
        {{"--measure", "--source", "/srv/frames", "--log", "s.csv"}, true, false, ""},
        {{"--source", "indi://pi.local", "--expose", "2"}, false, false, ""},
        {{"--help"}, false, true, ""},
        {{"-h"}, false, true, ""},
        {{"--measure", "--colour", "red"}, true, false, "unknown option --colour"},
        {{"measure"}, false, false, "unknown option measure"},
        {{"--measure", "--log"}, true, false, "--log needs a value"},
        // A value is never taken for an option.
        {{"--source", "--help"}, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ProgramOptions options = ParseOptions(c.args);
        EXPECT_EQ(options.Measure, c.measure);
        EXPECT_EQ(options.Help, c.help);
        EXPECT_EQ(options.Problem, c.problem);
        // The arguments are kept whole and in order, even when one of them is a problem.
        EXPECT_EQ(options.Args, c.args);
    }
    // rfind from position 0 can match only at the very start, so 0 means that the usage text
    // begins with these words.
    EXPECT_EQ(std::string(kUsage).rfind("usage: reruzere ", 0), 0u);
}

TEST(Shutdown, ClosingThePanelEndsTheProgramWithTheOverlayStillOpen) {
    Program program(1280, 1024);
    // Counted before closing, so the check asks for exactly one timer fewer, however many others
    // are running.
    const size_t timers = program.platform.ActiveTimers();
    program.platform.RequestClose(program.Panel());
    EXPECT_EQ(Form1->Timer1, nullptr);
    EXPECT_EQ(program.platform.ActiveTimers(), timers - 1);
    EXPECT_TRUE(program.app.Terminated());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(Form1->Visible());
    // A close request to the overlay that was already waiting finds no timer to release.
    program.platform.RequestClose(program.Overlay());
    EXPECT_EQ(Form1->Timer1, nullptr);
    program.app.Run();  // returns at once: termination was requested
}

// The button is pressed and not released, so the nudge timer is still wanted when the panel
// closes.
TEST(Shutdown, NoNudgeTickAfterThePanelClosesWhileAnArrowIsHeld) {
    Program program(1280, 1024);
    program.platform.MouseDown(program.Of(Form2->SpeedButton3), {13, 13});
    // Read after the press, so a move made by the press itself doesn't count.
    const int32_t left = Form1->Left();
    program.platform.AdvanceBusy(60);  // a tick falls due and waits
    program.platform.RequestClose(program.Panel());
    // Run finishes whatever still waits, so a tick that had survived the close would move the
    // overlay here.
    program.app.Run();
    EXPECT_EQ(Form1->Left(), left);
    // The release that follows, and another press, find no timer and do nothing.
    program.platform.MouseUp(program.Of(Form2->SpeedButton3), {13, 13});
    program.platform.MouseDown(program.Of(Form2->SpeedButton3), {13, 13});
    EXPECT_EQ(Form1->Left(), left);
}

// Event 1 requests termination and queues 3 behind the waiting 2. The order 1, 2, 3 shows that Run
// empties the queue before it returns, including what is posted after Terminate.
TEST(EventLoop, AfterTerminationFinishesWaitingEventsThenReturns) {
    Program program(1280, 1024);
    std::vector<int> ran;
    program.platform.Post([&] {
        ran.push_back(1);
        program.app.Terminate();
        program.platform.Post([&] { ran.push_back(3); });
    });
    program.platform.Post([&] { ran.push_back(2); });
    program.app.Run();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(program.platform.WaitingEvents(), 0u);
}

}  // namespace
