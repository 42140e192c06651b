// The loop and timer contract written at the top of toolkit/Platform.h, checked against every
// platform of PlatformsUnderTest(): exactly on a manual clock, and on real time within what a
// loaded machine allows (ticks late or dropped, never early or extra).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <set>

#include "PlatformUnderTest.h"
#include "QuietSink.h"

namespace contract {

namespace {

// Tick times on a real clock are read in whole milliseconds, the platform's and ours apart.
constexpr uint64_t kClockGrain = 1;

std::string Describe(const tk::Rect& r) {
    return std::to_string(r.Left) + ", " + std::to_string(r.Top) + " to " + std::to_string(r.Right) + ", " +
           std::to_string(r.Bottom);
}

const char* ButtonName(tk::TMouseButton b) {
    return b == tk::TMouseButton::mbLeft ? "left" : b == tk::TMouseButton::mbRight ? "right" : "middle";
}

// A window's reports, kept as the test reads them.
struct RecordingSink : QuietSink {
    tk::Handle Window = 0;
    tk::Rect Bounds;                  // on the screen
    std::optional<tk::TColor> Fill;   // painted all over in this colour when given
    int Paints = 0;
    int CaptureLosses = 0;
    std::vector<std::string> Events;  // input and close requests, in order

    void Record(const char* what, tk::TMouseButton b, tk::Point p) {
        Events.push_back(std::string(ButtonName(b)) + " " + what + " (" + std::to_string(p.X) + ", " +
                         std::to_string(p.Y) + ")");
    }
    void NativePaint(tk::Surface& surface) override {
        ++Paints;
        if (Fill) surface.FillRect({0, 0, Bounds.Width(), Bounds.Height()}, *Fill);
    }
    void NativeMouseDown(tk::TMouseButton b, tk::TShiftState, tk::Point p) override { Record("down", b, p); }
    void NativeMouseUp(tk::TMouseButton b, tk::TShiftState, tk::Point p) override { Record("up", b, p); }
    bool NativeKeyDown(int key, tk::TShiftState shift) override {
        Events.push_back("key " + std::to_string(key) + (shift & (tk::ssShift | tk::ssCtrl | tk::ssAlt) ? " with modifiers" : ""));
        return false;
    }
    void NativeText(const std::string& utf8) override { Events.push_back("text " + utf8); }
    void NativeCaptureLost() override { ++CaptureLosses; }
    void NativeCloseRequest() override { Events.push_back("close"); }
};

class PlatformContract : public testing::TestWithParam<PlatformKind> {
protected:
    void SetUp() override {
        under_ = GetParam().Make();
        Settle();
    }
    void TearDown() override {
        for (const RecordingSink& sink : sinks_) Platform().DestroyNativeWindow(sink.Window);
    }

    tk::Platform& Platform() { return under_->Platform(); }
    PlatformUnderTest& Under() { return *under_; }

    // Dispatches whatever waits. Bounded: a loop that never runs dry is a fault of its own.
    void Settle() {
        for (int n = 0; Platform().DispatchEvent(false); ++n) ASSERT_LT(n, 10000) << "the loop never runs dry";
    }

    // A top-level window of its own, clear of the others; settled, so whatever its creation or
    // showing brought has been dispatched.
    RecordingSink& NewWindow(bool visible) {
        RecordingSink& sink = sinks_.emplace_back();
        tk::WindowParams params;
        params.Kind = tk::WindowKind::Borderless;
        const int32_t left = 40 + 120 * int32_t(sinks_.size());
        // No taller than a paint band, so each paint is one NativePaint call.
        params.Bounds = {left, 40, left + 100, 40 + std::min(80, tk::PaintBandRows)};
        sink.Bounds = params.Bounds;
        sink.Window = Platform().CreateNativeWindow(params, sink);
        EXPECT_NE(sink.Window, 0u);
        if (visible) Platform().SetVisible(sink.Window, true);
        Settle();
        return sink;
    }

    // A shown window painted all over in one colour, once the screen shows it (bounded wait).
    RecordingSink& PlainWindow(tk::Handle above, tk::TColor colour) {
        RecordingSink& sink = NewWindow(false);
        sink.Fill = colour;
        Platform().SetVisible(sink.Window, true);
        Settle();
        Under().ShowOnScreen(sink.Window, sink.Bounds, colour);
        const tk::Rect middle{sink.Bounds.Left + 50, sink.Bounds.Top + 30, sink.Bounds.Left + 51, sink.Bounds.Top + 31};
        for (int n = 0; n < 100 && ReadBeneath(Platform(), {above}, middle).Pixels.Pixels != std::vector{PixelOf(colour)}; ++n)
            Under().Pass(20);
        return sink;
    }

    // Runs a timer of the given interval while time passes for windowMs; the times of its ticks
    // from just before it started.
    std::vector<uint64_t> TickTimes(uint32_t intervalMs, uint32_t windowMs) {
        std::vector<uint64_t> ticks;
        const uint64_t start = Under().Now();
        const tk::TimerId id = Platform().StartTimer(intervalMs, [&] { ticks.push_back(Under().Now() - start); });
        Under().Pass(windowMs);
        Platform().StopTimer(id);
        return ticks;
    }

    // The n-th tick (from 1) comes no earlier than n intervals after the start: none early, none
    // made up. On a manual clock each comes exactly then and none is missing.
    void ExpectTicks(const std::vector<uint64_t>& ticks, uint32_t interval, uint32_t windowMs) {
        if (Under().ExactClock()) EXPECT_EQ(ticks.size(), windowMs / interval);
        else EXPECT_FALSE(ticks.empty()) << "no tick came in " << windowMs << " ms";
        for (size_t i = 0; i < ticks.size(); ++i) {
            SCOPED_TRACE("tick " + std::to_string(i + 1));
            const uint64_t due = (i + 1) * interval;
            if (Under().ExactClock()) EXPECT_EQ(ticks[i], due);
            else EXPECT_GE(ticks[i] + kClockGrain, due);
        }
    }

private:
    std::unique_ptr<PlatformUnderTest> under_;
    std::deque<RecordingSink> sinks_;  // a deque: windows keep their sink's address
};

TEST_P(PlatformContract, TicksComeEveryIntervalTheFirstOneIntervalAfterTheStart) {
    ExpectTicks(TickTimes(50, 525), 50, 525);
}

TEST_P(PlatformContract, IntervalsBelowTheMinimumAreRaisedToIt) {
    for (uint32_t asked : {0u, 1u, tk::MinTimerIntervalMs - 1}) {
        SCOPED_TRACE("asked for " + std::to_string(asked) + " ms");
        ExpectTicks(TickTimes(asked, 105), tk::MinTimerIntervalMs, 105);
    }
}

TEST_P(PlatformContract, AtMostOneTickWaitsWhileTheLoopIsBusy) {
    int ticks = 0;
    const tk::TimerId id = Platform().StartTimer(100, [&] { ++ticks; });
    Under().Busy(550);  // five ticks fall due
    Settle();
    EXPECT_EQ(ticks, 1) << "missed ticks are not made up";
    Platform().StopTimer(id);
}

TEST_P(PlatformContract, StopTimerDropsAWaitingTickAndIdsAreNeverReused) {
    int ticks = 0;
    const tk::TimerId first = Platform().StartTimer(20, [&] { ++ticks; });
    Under().Busy(30);  // a tick falls due and waits
    Platform().StopTimer(first);
    Under().Pass(60);
    EXPECT_EQ(ticks, 0);

    std::set<tk::TimerId> ids{first};
    for (int i = 0; i < 5; ++i) {
        const tk::TimerId id = Platform().StartTimer(20, [] {});
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out again";
        Platform().StopTimer(id);
    }
}

TEST_P(PlatformContract, DispatchWithoutWaitingDispatchesOneEventOrReturnsFalse) {
    std::vector<int> ticked;
    tk::TimerId a = 0, b = 0;
    // Each timer stops at its first tick, so nothing else falls due while the test runs.
    a = Platform().StartTimer(20, [&] {
        ticked.push_back(1);
        Platform().StopTimer(a);
    });
    b = Platform().StartTimer(20, [&] {
        ticked.push_back(2);
        Platform().StopTimer(b);
    });
    Under().Busy(30);  // both ticks wait
    EXPECT_TRUE(Platform().DispatchEvent(false));
    EXPECT_EQ(ticked.size(), 1u);
    EXPECT_TRUE(Platform().DispatchEvent(false));
    EXPECT_EQ(ticked.size(), 2u);
    EXPECT_FALSE(Platform().DispatchEvent(false));
}

TEST_P(PlatformContract, DispatchWithWaitingWaitsForTheNextEvent) {
    bool ticked = false;
    tk::TimerId id = 0;
    const uint64_t start = Under().Now();
    id = Platform().StartTimer(30, [&] {
        ticked = true;
        Platform().StopTimer(id);
    });
    for (int i = 0; !ticked; ++i) {
        ASSERT_LT(i, 100) << "the tick never came";
        ASSERT_TRUE(Platform().DispatchEvent(true));
    }
    const uint64_t at = Under().Now() - start;
    if (Under().ExactClock()) EXPECT_EQ(at, 30u);
    else EXPECT_GE(at + kClockGrain, 30u);
}

TEST_P(PlatformContract, InputAndCloseRequestsWaitForTheLoopAndComeOneAtATimeInOrder) {
    RecordingSink& sink = NewWindow(false);
    Under().PostMouse(sink.Window, true, tk::TMouseButton::mbLeft, {5, 7});
    // Released outside the window, as under capture: the coordinates keep their sign.
    Under().PostMouse(sink.Window, false, tk::TMouseButton::mbLeft, {-3, -12});
    Under().PostMouse(sink.Window, true, tk::TMouseButton::mbRight, {1, 2});
    Under().PostCloseRequest(sink.Window);
    EXPECT_TRUE(sink.Events.empty()) << "input reached the window before the loop dispatched it";
    const std::vector<std::string> expected{"left down (5, 7)", "left up (-3, -12)", "right down (1, 2)", "close"};
    for (size_t n = 1; n <= expected.size(); ++n) {
        ASSERT_TRUE(Platform().DispatchEvent(false));
        EXPECT_EQ(sink.Events, std::vector<std::string>(expected.begin(), expected.begin() + long(n)));
    }
    EXPECT_FALSE(Platform().DispatchEvent(false));
}

TEST_P(PlatformContract, TypingReachesTheFocusedWindowAsEachKeyThenItsCharacter) {
    RecordingSink& w = NewWindow(true);
    Platform().SetFocus(w.Window);
    Settle();
    w.Events.clear();
    Under().PostTyping(w.Window, "q7 z");
    Settle();
    // Keys come in order, and so do characters, each after the key that typed it (keys queued all
    // at once on Windows come before the characters the loop makes of them). Backspace types none.
    const std::vector<std::string> keys{"key 81", "key 55", "key 32", "key 90", "key 8"};
    const std::vector<std::string> texts{"text q", "text 7", "text  ", "text z"};
    std::vector<std::string> gotKeys, gotTexts;
    for (const std::string& e : w.Events) (e.starts_with("key") ? gotKeys : gotTexts).push_back(e);
    EXPECT_EQ(gotKeys, keys);
    EXPECT_EQ(gotTexts, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        const auto key = std::find(w.Events.begin(), w.Events.end(), keys[i]);
        EXPECT_LT(key, std::find(w.Events.begin(), w.Events.end(), texts[i]));
    }
}

TEST_P(PlatformContract, LosingTheCaptureIsReportedToTheWindowThatHadIt) {
    struct Case {
        const char* what;
        std::function<void(tk::Platform&, tk::Handle holder, tk::Handle other)> act;
        int holderLosses, otherLosses;
    };
    const Case cases[] = {
        {"released by its holder", [](tk::Platform& p, tk::Handle, tk::Handle) { p.ReleaseCapture(); }, 1, 0},
        {"taken by another window", [](tk::Platform& p, tk::Handle, tk::Handle other) { p.SetCapture(other); }, 1, 0},
        {"taken again by its holder", [](tk::Platform& p, tk::Handle holder, tk::Handle) { p.SetCapture(holder); }, 0, 0},
    };
    RecordingSink& holder = NewWindow(true);
    RecordingSink& other = NewWindow(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform().SetCapture(holder.Window);
        Settle();
        holder.CaptureLosses = other.CaptureLosses = 0;
        c.act(Platform(), holder.Window, other.Window);
        Settle();
        EXPECT_EQ(holder.CaptureLosses, c.holderLosses);
        EXPECT_EQ(other.CaptureLosses, c.otherLosses);
        Platform().ReleaseCapture();
        Settle();
    }
}

TEST_P(PlatformContract, PaintingIsDeferredBehindWaitingInputAndABurstOfChangesPaintsOnce) {
    RecordingSink& sink = NewWindow(true);
    EXPECT_EQ(sink.Paints, 1) << "coming on screen paints the window";
    for (int i = 0; i < 5; ++i) Platform().Invalidate(sink.Window);
    EXPECT_EQ(sink.Paints, 1) << "Invalidate painted at once";
    Under().PostMouse(sink.Window, true, tk::TMouseButton::mbLeft, {5, 7});
    ASSERT_TRUE(Platform().DispatchEvent(false));
    EXPECT_EQ(sink.Events.size(), 1u) << "the waiting input comes first";
    EXPECT_EQ(sink.Paints, 1);
    Settle();
    EXPECT_EQ(sink.Paints, 2);
}

TEST_P(PlatformContract, APaintGoesBeforeATickWhenBothAreDue) {
    RecordingSink& sink = NewWindow(true);
    std::vector<std::string> order;
    sink.Paints = 0;
    const tk::TimerId id = Platform().StartTimer(10, [&] { order.push_back("tick"); });
    Platform().Invalidate(sink.Window);
    Under().Busy(40);
    for (int n = 0; n < 2 && Platform().DispatchEvent(false); ++n)
        if (sink.Paints == 1 && order.empty()) order.push_back("paint");
    Platform().StopTimer(id);
    EXPECT_EQ(order, (std::vector<std::string>{"paint", "tick"}));
}

TEST_P(PlatformContract, TheLoopEndsWhenTheWindowSystemGoes) {
    RecordingSink& sink = NewWindow(true);
    const tk::TimerId id = Platform().StartTimer(10, [] {});
    Under().LoseConnection();
    // Bounded: a loop that went on waiting would hang here, and the test's time-out would tell.
    EXPECT_FALSE(Platform().DispatchEvent(true));
    EXPECT_FALSE(Platform().DispatchEvent(true)) << "an ended loop stays ended";
    Platform().StopTimer(id);
    // The windows are destroyed afterwards as on any ending, which must not fail either.
    EXPECT_NE(sink.Window, 0u);
}

TEST_P(PlatformContract, AHiddenWindowIsPaintedOnlyOnceShown) {
    RecordingSink& sink = NewWindow(false);
    Platform().Invalidate(sink.Window);
    Settle();
    EXPECT_EQ(sink.Paints, 0);
    Platform().SetVisible(sink.Window, true);
    Settle();
    EXPECT_EQ(sink.Paints, 1);
}

TEST_P(PlatformContract, AScreenReadIsOfTheAreasSizeOrUnreadableWithNoPixels) {
    RecordingSink& above = NewWindow(true);
    const int32_t w = Platform().ScreenWidth(), h = Platform().ScreenHeight();
    for (const tk::Rect& area : {tk::Rect{10, 20, 110, 70}, tk::Rect{0, 0, 1, 1}, tk::Rect{-5, -7, 3, 4},
                                 tk::Rect{w - 30, h - 20, w + 30, h + 20}, tk::Rect{0, 0, w, h}}) {
        SCOPED_TRACE(Describe(area));
        const tk::ScreenPicture picture = ReadBeneath(Platform(), {above.Window}, area);
        if (picture.How == tk::ScreenReading::Unreadable) {
            EXPECT_TRUE(picture.Pixels.Pixels.empty());
            EXPECT_TRUE(picture.Ours.empty());
            continue;
        }
        const size_t count = size_t(area.Width()) * size_t(area.Height());
        EXPECT_EQ(picture.Pixels.Width, area.Width());
        EXPECT_EQ(picture.Pixels.Height, area.Height());
        EXPECT_EQ(picture.Pixels.Pixels.size(), count);
        EXPECT_EQ(picture.Ours.size(), picture.How == tk::ScreenReading::ThroughWindow ? count : 0u);
    }
}

TEST_P(PlatformContract, AReadWhereAnotherWindowOfTheProgramLiesGivesThatWindowsColour) {
    RecordingSink& above = NewWindow(true);
    // Red and blue differ, so channels read in the wrong order show.
    const tk::TColor colour = 0x2080E0;
    const RecordingSink& plain = PlainWindow(above.Window, colour);
    const tk::Rect area{plain.Bounds.Left + 10, plain.Bounds.Top + 5, plain.Bounds.Right - 10, plain.Bounds.Bottom - 5};
    const tk::ScreenPicture picture = ReadBeneath(Platform(), {above.Window}, area);
    // Every screen the suite runs on can be read: the headless one, Xvfb, Wine's.
    ASSERT_NE(picture.How, tk::ScreenReading::Unreadable);
    ASSERT_EQ(picture.Pixels.Pixels.size(), size_t(area.Width()) * size_t(area.Height()));
    const auto wrong = std::count_if(picture.Pixels.Pixels.begin(), picture.Pixels.Pixels.end(),
                                     [&](uint32_t p) { return p != PixelOf(colour); });
    EXPECT_EQ(wrong, 0) << "first pixel " << std::hex << picture.Pixels.Pixels[0];
    if (picture.How == tk::ScreenReading::ThroughWindow) {
        EXPECT_EQ(std::count(picture.Ours.begin(), picture.Ours.end(), 1), 0) << "another window's pixels marked";
    }
}

TEST_P(PlatformContract, AReadLeavesOutEveryWindowItIsGivenOrMarksItAsThatWindows) {
    RecordingSink& above = NewWindow(true);
    const tk::TColor colour = 0x2080E0;
    const RecordingSink& plain = PlainWindow(above.Window, colour);
    const tk::Rect area{plain.Bounds.Left + 10, plain.Bounds.Top + 5, plain.Bounds.Right - 10, plain.Bounds.Bottom - 5};
    // Listed second: its marks, where it cannot be left out, say 2.
    const tk::ScreenPicture picture = ReadBeneath(Platform(), {above.Window, plain.Window}, area);
    ASSERT_NE(picture.How, tk::ScreenReading::Unreadable);
    ASSERT_EQ(picture.Pixels.Pixels.size(), size_t(area.Width()) * size_t(area.Height()));
    int shown = 0, misnamed = 0;
    for (size_t i = 0; i < picture.Pixels.Pixels.size(); ++i) {
        const uint8_t owner = picture.Ours.empty() ? 0 : picture.Ours[i];
        shown += owner == 0 && picture.Pixels.Pixels[i] == PixelOf(colour);
        misnamed += owner != 0 && owner != 2;
    }
    EXPECT_EQ(shown, 0) << "the window's own pixels read as the scene's";
    EXPECT_EQ(misnamed, 0) << "its pixels marked as another window's";
}

TEST_P(PlatformContract, PixelsOffTheScreenReadBlack) {
    RecordingSink& above = NewWindow(true);
    const tk::TColor colour = 0x2080E0;
    const RecordingSink& plain = PlainWindow(above.Window, colour);
    const int32_t w = Platform().ScreenWidth(), h = Platform().ScreenHeight();
    const tk::Rect screen{0, 0, w, h};
    // Each the same size as a read of the coloured window made first, so nothing of that read may linger.
    const tk::Rect coloured{plain.Bounds.Left + 10, plain.Bounds.Top + 10, plain.Bounds.Left + 50, plain.Bounds.Top + 50};
    for (const tk::Rect& area : {tk::Rect{-20, -20, 20, 20}, tk::Rect{w - 20, h - 20, w + 20, h + 20},
                                 tk::Rect{w + 10, 10, w + 50, 50}, tk::Rect{10, -60, 50, -20}}) {
        SCOPED_TRACE(Describe(area));
        ReadBeneath(Platform(), {above.Window}, coloured);
        const tk::ScreenPicture picture = ReadBeneath(Platform(), {above.Window}, area);
        ASSERT_NE(picture.How, tk::ScreenReading::Unreadable);
        ASSERT_EQ(picture.Pixels.Pixels.size(), size_t(area.Width()) * size_t(area.Height()));
        int offScreen = 0, lit = 0;
        for (int32_t y = 0; y < area.Height(); ++y)
            for (int32_t x = 0; x < area.Width(); ++x)
                if (!screen.Contains({area.Left + x, area.Top + y})) {
                    ++offScreen;
                    lit += picture.Pixels.At(x, y) != 0;
                }
        EXPECT_GT(offScreen, 0);
        EXPECT_EQ(lit, 0) << "pixels off the screen that are not black";
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformContract, testing::ValuesIn(PlatformsUnderTest()),
                         [](const testing::TestParamInfo<PlatformKind>& info) { return info.param.Name; });

}  // namespace

}  // namespace contract
