// The timer's Enabled and Interval rules on the manual clock. How platforms tick (one waiting tick
// at most, the minimum interval) is the platform contract's (PlatformContractTest.cpp).
#include <gtest/gtest.h>

#include "toolkit/Timer.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

class TimerRules : public testing::Test {
protected:
    void SetUp() override {
        tk::SetPlatform(&platform);
        timer.SetInterval(50);
        timer.OnTimer = [this](tk::TObject*) { ticks.push_back(platform.Now()); };
    }
    tk::headless::HeadlessPlatform platform{800, 600};
    tk::TTimer timer;
    std::vector<uint64_t> ticks;
};

// Disabling stops the platform's timer, which drops a waiting tick as well (the contract's part).
TEST_F(TimerRules, EnablingStartsOneIntervalLaterReEnablingKeepsThePhaseDisablingStops) {
    timer.SetEnabled(true);
    platform.Advance(30);
    timer.SetEnabled(true);  // already enabled: not restarted
    platform.Advance(80);
    timer.SetEnabled(false);
    platform.Advance(200);
    EXPECT_EQ(ticks, (std::vector<uint64_t>{50, 100}));
    EXPECT_EQ(platform.ActiveTimers(), 0u);
}

TEST_F(TimerRules, NewIntervalRestartsAnEnabledTimerSameIntervalDoesNothing) {
    timer.SetEnabled(true);
    platform.Advance(30);
    timer.SetInterval(50);  // unchanged: phase kept
    platform.Advance(30);   // t = 60
    timer.SetInterval(20);  // restart: next tick at 80
    platform.Advance(45);
    EXPECT_EQ(ticks, (std::vector<uint64_t>{50, 80, 100}));
}

TEST_F(TimerRules, NewIntervalOnADisabledTimerIsOnlyStored) {
    timer.SetInterval(20);
    platform.Advance(100);
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(timer.Interval(), 20u);
    timer.SetEnabled(true);
    platform.Advance(45);
    EXPECT_EQ(ticks, (std::vector<uint64_t>{120, 140}));
}

}  // namespace
