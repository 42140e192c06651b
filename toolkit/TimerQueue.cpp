#include "TimerQueue.h"

#include <algorithm>

namespace tk {

TimerId TimerQueue::Start(uint32_t intervalMs, std::function<void()> onTick, Time now) {
    // Ids are never reused, so a tick of a stopped timer can never be taken for a newer one's.
    const TimerId id = next_++;
    const Time interval = std::chrono::milliseconds(std::max(intervalMs, MinTimerIntervalMs));
    timers_[id] = {interval, now + interval, std::move(onTick)};
    return id;
}

void TimerQueue::Stop(TimerId id) {
    timers_.erase(id);
    std::erase(ticks_, id);
}

std::optional<TimerQueue::Time> TimerQueue::NextDue() const {
    std::optional<Time> next;
    for (const auto& [id, timer] : timers_)
        if (!next || timer.Due < *next) next = timer.Due;
    return next;
}

void TimerQueue::QueueDue(Time now) {
    for (auto& [id, timer] : timers_) {
        if (timer.Due > now) continue;
        if (!timer.Waiting) {
            timer.Waiting = true;
            ticks_.push_back(id);
        }
        // Ticks missed while the loop was busy are not made up; the timer keeps its phase.
        while (timer.Due <= now) timer.Due += timer.Interval;
    }
}

bool TimerQueue::DispatchTick() {
    if (ticks_.empty()) return false;
    Timer& timer = timers_.at(ticks_.front());
    ticks_.pop_front();
    timer.Waiting = false;
    // The handler may stop its own timer, which destroys the stored function.
    const std::function<void()> tick = timer.OnTick;
    tick();
    return true;
}

}  // namespace tk
