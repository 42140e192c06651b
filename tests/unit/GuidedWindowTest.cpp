// The guided collimation through the Collimation window, driven as its help says: the program as it
// starts (the panel where it opens, the markers hidden), F2, More >> and Learn screws by keys or
// clicks, each turn asked for made on a simulated telescope whose star lies under the circles, and
// Enter for Done.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ProgramFixture.h"
#include "DonutScreen.h"
#include "measure/GuidanceMath.h"
#include "tests/measure/SimulatedTelescope.h"
#include "tests/measure/TempPath.h"

namespace {

constexpr int32_t kTick = 100;      // ms, the window's reading pace
constexpr int32_t kReaction = 10;   // ticks from a new instruction to the user's turn

const char* const kNoLongerResponds = "The screws no longer respond as learned";

// The turn a text asks for, as the user reads it: "Turn screw 2 by 1 1/8 turn anticlockwise, ...".
std::optional<rz::measure::Turn> TurnIn(const std::string& text) {
    const size_t at = text.find("Turn screw ");
    if (at == std::string::npos) return std::nullopt;
    int32_t screw = 0, a = 0, b = 0, c = 0;
    char way[16] = {};
    const char* rest = text.c_str() + at;
    double turns = 0;
    if (std::sscanf(rest, "Turn screw %d by %d %d/%d turn %15[a-z]", &screw, &a, &b, &c, way) == 5) turns = a + double(b) / c;
    else if (std::sscanf(rest, "Turn screw %d by %d/%d turn %15[a-z]", &screw, &a, &b, way) == 4) turns = double(a) / b;
    else if (std::sscanf(rest, "Turn screw %d by %d turn%*[s] %15[a-z]", &screw, &a, way) == 3) turns = a;
    else if (std::sscanf(rest, "Turn screw %d by %d turn %15[a-z]", &screw, &a, way) == 3) turns = a;
    else return std::nullopt;
    return rz::measure::Turn{screw, std::string(way) == "anticlockwise" ? -turns : turns};
}

bool Learning(const std::string& text) { return text.find("bring the star back to where it was") != std::string::npos; }

// One run of the program with a telescope under its circles and a user at it.
struct Session {
    Program program{kScreenWidth, kScreenHeight};
    tk::headless::HeadlessPlatform& platform = program.platform;
    tk::Rect area = AreaRead();
    rz::test::SimulatedTelescope telescope;
    rz::test::SimulatedUser user{7, 0.25, 0.03};
    int32_t frameTicks = 1;  // a new frame on the screen every this many ticks
    int64_t ticks = 0;
    double start = 0, worst = 0;  // the true offset when learning began, and the largest since

    explicit Session(rz::test::TelescopeParams params = Telescope()) : telescope(Fit(params, AreaRead())) { NewFrame(); }

    static rz::test::TelescopeParams Telescope() {
        rz::test::TelescopeParams p;
        p.base = {4, -3};
        p.cameraDeg = 37;
        p.mirrored = true;
        p.strength = {8, 5, 11};
        p.lostShare = 0;
        return p;
    }
    static rz::test::TelescopeParams Fit(rz::test::TelescopeParams p, const tk::Rect& area) {
        p.width = area.Width();
        p.height = area.Height();
        p.radius = area.Width() * 0.3;
        p.shake = 0;  // the star stays in its place: the arrow back is another test's
        return p;
    }
    TCollimationForm& Window() { return *CollimationForm; }
    double TrueOffset() const { return rz::measure::Length(telescope.Offset()); }

    // The telescope's frame, its star where it stands in the area read.
    void NewFrame() {
        rz::test::DonutParams frame = telescope.Frame();
        frame.cx -= area.Width() / 2.0;
        frame.cy -= area.Height() / 2.0;
        platform.Screen = ScreenWithDonut(area, frame);
    }
    void Run(int32_t ms) {
        for (int32_t t = 0; t < ms; t += kTick) {
            if (++ticks % frameTicks == 0) NewFrame();
            platform.Advance(kTick);
            worst = std::max(worst, TrueOffset());
        }
    }
    // F2 on the panel, as a user presses it.
    void PressF2() {
        platform.SetFocus(program.Of(Form2->Button1));
        platform.KeyDown(tk::Key::F2);
    }
    void Key(int key, tk::TShiftState shift = 0) { platform.KeyDown(key, shift); }
    void Click(tk::TWinControl* control) {
        platform.Click(control->GetHandle(), {control->Width() / 2, control->Height() / 2});
    }
    void ClickItem(tk::TRadioGroup* group, int32_t item) {
        const tk::Rect r = group->ItemRect(item);
        platform.Click(group->GetHandle(), {r.Left + 4, (r.Top + r.Bottom) / 2});
    }
    void Begin() {
        start = worst = TrueOffset();
    }

    // What the user did and saw.
    struct Followed {
        bool collimated = false, warned = false;
        int32_t instructions = 0, learningTurns = 0;
        std::string last;
    };
    // The user follows the window until it says "Collimated", warns that the screws no longer
    // respond, or `until` holds: makes each turn asked for a second after it is shown, then
    // presses Enter. `turned` may change what the user does with a turn (none: forgets it).
    Followed Follow(const std::function<bool(const Followed&)>& until = {}, int32_t seconds = 400,
                    const std::function<bool(rz::measure::Turn&)>& turned = {}) {
        Followed f;
        std::string shown;
        int32_t wait = 0;
        for (int32_t tick = 0; tick < seconds * 1000 / kTick; ++tick) {
            Run(kTick);
            const std::string text = Window().lblGuide->Caption();
            f.collimated = text.rfind("Collimated: ", 0) == 0;
            f.warned = text.rfind(kNoLongerResponds, 0) == 0;
            f.last = text;
            if (f.collimated || f.warned || (until && until(f))) return f;
            if (text != shown) {
                shown = text;
                wait = kReaction;
                continue;
            }
            if (wait == 0 || --wait > 0) continue;
            std::optional<rz::measure::Turn> turn = TurnIn(text);
            if (!turn) continue;
            // The guidance is where the user reads it, and Enter goes to Done.
            EXPECT_TRUE(Window().pnlMore->Visible()) << text;
            EXPECT_TRUE(Window().btnDone->Enabled()) << text;
            (Learning(text) ? f.learningTurns : f.instructions) += 1;
            if (!turned || turned(*turn)) user.Act({text, *turn, {}}, telescope);
            Key(tk::Key::Return);
        }
        return f;
    }
};

TEST(GuidedWindow, EnterAfterEveryTurnIsDoneHoweverTheGuidanceWasStarted) {
    struct Case {
        const char* name;
        std::function<void(Session&)> start;
    } cases[] = {
        {"Alt+M, Alt+L", [](Session& s) { s.Key('M', tk::ssAlt); s.Key('L', tk::ssAlt); }},
        {"a click on More >>, a click on Learn screws",
         [](Session& s) { s.Click(s.Window().btnMore); s.Click(s.Window().btnLearn); }},
        {"a click on More >>, Alt+L", [](Session& s) { s.Click(s.Window().btnMore); s.Key('L', tk::ssAlt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.PressF2();
        ASSERT_NE(CollimationForm, nullptr);
        s.Run(2100);
        EXPECT_FALSE(Form1->pnlA->Visible()) << "the markers are hidden when the program starts";
        EXPECT_NE(s.Window().lblScrew->Caption(), "") << "the screw the shadow lies toward, before the guidance";
        s.Begin();
        c.start(s);
        // The screws are named by the markers: shown while the guidance runs.
        EXPECT_TRUE(Form1->pnlA->Visible() && Form1->pnlB->Visible() && Form1->pnlC->Visible());
        int32_t learning = 0;
        const Session::Followed f = s.Follow([&](const Session::Followed&) {
            // One voice: the instruction alone.
            EXPECT_EQ(s.Window().lblScrew->Caption(), "");
            if (const auto turn = TurnIn(s.Window().lblGuide->Caption()); turn && Learning(s.Window().lblGuide->Caption())) {
                EXPECT_GE(turn->screw, learning) << "learning went back to an earlier screw";
                learning = turn->screw;
                EXPECT_TRUE(s.Window().btnDone->Focused()) << "a turn asked for takes the focus to Done";
            }
            return false;
        });
        EXPECT_TRUE(f.collimated) << f.last;
        EXPECT_EQ(f.learningTurns, 3);
        EXPECT_GE(f.instructions, 1);
        EXPECT_LE(f.instructions, 10);
        EXPECT_LE(s.worst, 1.5 * s.start) << "started at " << s.start;
        EXPECT_LT(s.TrueOffset(), 0.65);
        std::printf("%s: collimated after %d instructions, %.2f px true\n", c.name, f.instructions, s.TrueOffset());
    }
}

TEST(GuidedWindow, DoneRepeatAndCancelAreEnabledOnlyWhenTheyWouldDoSomething) {
    Session s;
    s.platform.Screen = tk::Bitmap{kScreenWidth, kScreenHeight,
                                   std::vector<uint32_t>(size_t(kScreenWidth) * kScreenHeight, 0x141414)};  // no star
    s.PressF2();
    s.Key('M', tk::ssAlt);
    s.platform.Advance(2100);
    TCollimationForm& w = s.Window();
    auto enabled = [&] {
        return std::string(w.btnDone->Enabled() ? "D" : "-") + (w.btnRepeat->Enabled() ? "R" : "-") +
               (w.btnCancel->Enabled() ? "C" : "-") + (w.btnLearn->Enabled() ? "L" : "-");
    };
    EXPECT_EQ(enabled(), "---L") << "no star, nothing asked";
    s.Run(2100);
    EXPECT_EQ(enabled(), "---L") << "a star, nothing asked";
    s.Key('L', tk::ssAlt);
    EXPECT_EQ(enabled(), "-RCL") << "holding for a steady reading";
    s.Run(2100);
    ASSERT_TRUE(TurnIn(w.lblGuide->Caption())) << w.lblGuide->Caption();
    EXPECT_EQ(enabled(), "DRCL");
    EXPECT_TRUE(w.btnDone->Focused());

    // Enter twice, as a hand that presses again to be sure: one Done. The second press neither
    // starts the steady reading again nor counts as the next turn's Done.
    s.user.Act({w.lblGuide->Caption(), *TurnIn(w.lblGuide->Caption()), {}}, s.telescope);
    s.Key(tk::Key::Return);
    EXPECT_EQ(enabled(), "-RCL");
    s.Run(1000);
    s.Key(tk::Key::Return);
    s.Run(1200);
    const std::optional<rz::measure::Turn> next = TurnIn(w.lblGuide->Caption());
    ASSERT_TRUE(next) << w.lblGuide->Caption();
    EXPECT_EQ(next->screw, 2) << w.lblGuide->Caption();

    s.Key('C', tk::ssAlt);
    EXPECT_EQ(enabled(), "---L") << "cancelled";
}

// The screen shows a camera's frame once a second, and the seeing moves each: the user forgets the
// first turn and presses Enter all the same.
TEST(GuidedWindow, ADoneWithoutATurnIsNeverLearnedAsTheScrewsResponse) {
    rz::test::TelescopeParams p = Session::Telescope();
    p.seeing = 0.3;
    Session s(p);
    s.frameTicks = 10;
    s.PressF2();
    s.Key('M', tk::ssAlt);
    s.Run(3000);
    s.Begin();
    s.Key('L', tk::ssAlt);
    bool counted = false;
    bool forgotten = false;
    std::string asked;
    const Session::Followed f = s.Follow(
        [&](const Session::Followed& f) {
            counted |= f.last.find(", waiting for ") != std::string::npos && f.last.find(" more frames") != std::string::npos;
            if (forgotten && TurnIn(f.last)) asked = f.last;
            return !asked.empty();
        },
        200,
        [&](rz::measure::Turn&) { return std::exchange(forgotten, true); });
    EXPECT_TRUE(counted) << "the hold says how many frames it still waits for";
    EXPECT_EQ(asked,
              "The shadow did not move. Turn screw 1 by 1/4 turn clockwise, bring the star back to where it was, then "
              "press Done");
    // Then learned from the turn made, and guided to collimation.
    const Session::Followed rest = s.Follow();
    EXPECT_TRUE(rest.collimated) << rest.last;
    EXPECT_LE(rest.instructions, 10);
    EXPECT_LE(s.worst, 1.5 * s.start);
}

// Half a minute in, a first learning turn made and Done clicked; then a folder, then the screen
// again: Learn screws asks its first turn two seconds later, as it does at first.
TEST(GuidedWindow, LearnScrewsAfterASourceSwitchStartsAtOnce) {
    const std::string folder = rz::test::TempPath("guided frames");
    std::filesystem::create_directories(folder);
    Session s;
    s.PressF2();
    s.Key('M', tk::ssAlt);
    s.Run(30000);
    TCollimationForm& w = s.Window();
    s.Click(w.btnLearn);
    s.Run(2100);
    const std::optional<rz::measure::Turn> first = TurnIn(w.lblGuide->Caption());
    ASSERT_TRUE(first) << w.lblGuide->Caption();
    s.user.Act({w.lblGuide->Caption(), *first, {}}, s.telescope);
    s.Click(w.btnDone);
    s.Run(500);
    s.ClickItem(w.rgSource, 1);
    s.Click(w.edAddress);
    s.platform.Type(folder);
    s.Click(w.btnUse);
    s.Run(3000);
    s.ClickItem(w.rgSource, 0);
    s.Run(500);
    s.Click(w.btnLearn);
    s.Run(3000);
    EXPECT_TRUE(TurnIn(w.lblGuide->Caption())) << w.lblGuide->Caption();
    std::filesystem::remove_all(folder);
}

TEST(GuidedWindow, ACameraTurnedAfterLearningIsCaughtAndSaid) {
    Session s;
    s.PressF2();
    s.Key('M', tk::ssAlt);
    s.Run(2100);
    s.Begin();
    s.Key('L', tk::ssAlt);
    const Session::Followed learned = s.Follow([](const Session::Followed& f) { return f.instructions > 0; });
    ASSERT_EQ(learned.instructions, 1) << learned.last;
    // The first instruction's turn made, the camera is turned a quarter turn.
    s.telescope.TurnCamera(90);
    const Session::Followed f = s.Follow();
    EXPECT_TRUE(f.warned) << f.last;
    EXPECT_EQ(f.last,
              "The screws no longer respond as learned (was the camera turned, or does a screw slip?): press Learn "
              "screws to learn them again");
    EXPECT_LE(f.instructions, 2);
    EXPECT_LE(s.worst, 1.5 * s.start);
    EXPECT_TRUE(s.Window().btnLearn->Enabled());
}

}  // namespace
