#pragma once
// The timers of a loop that keeps them itself: when each falls due, and the ticks waiting for the
// loop, under the timer contract of Platform.h. Time is read from the platform's own clock (a
// monotonic one, or a test's manual one), as the time since that clock's start.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "Platform.h"

namespace tk {

class TimerQueue {
public:
    using Time = std::chrono::nanoseconds;

    TimerId Start(uint32_t intervalMs, std::function<void()> onTick, Time now);
    // Also drops the timer's waiting tick.
    void Stop(TimerId id);
    bool Empty() const { return timers_.empty(); }
    size_t Running() const { return timers_.size(); }
    // When the earliest timer falls due; none while no timer runs.
    std::optional<Time> NextDue() const;
    // Each timer due by now gets a waiting tick, unless one waits already.
    void QueueDue(Time now);
    size_t WaitingTicks() const { return ticks_.size(); }
    // Runs the oldest waiting tick; false when none waits.
    bool DispatchTick();

private:
    struct Timer {
        Time Interval;
        Time Due;
        std::function<void()> OnTick;
        bool Waiting = false;
    };
    std::map<TimerId, Timer> timers_;
    std::deque<TimerId> ticks_;
    TimerId next_ = 1;
};

}  // namespace tk
