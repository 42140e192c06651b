#pragma once
// Seeing makes single frames jump: the window shows the median of the last two seconds' readings
// and their spread, and plots that median over the last minute.
#include <cstddef>
#include <deque>
#include <optional>

#include "measure/Measure.h"
#include "measure/Steady.h"

// Ten ticks a second.
inline constexpr size_t kMinuteReadings = 600;  // one minute

using SteadyOffset = rz::measure::SteadyOffset;

class Steadiness {
public:
    // A frame measured, at `time` seconds.
    void Add(double time, const rz::measure::Result& reading);
    // At every tick of the window, whether a frame came or not: the plot runs at the same pace
    // for a screen read ten times a second and for a camera's frame every few seconds.
    void Tick();
    void Clear();
    bool Empty() const { return recent_.Empty(); }
    // Found when at least half of the last two seconds' readings found the star; else the reason
    // the latest reading gave.
    SteadyOffset Recent() const { return recent_.Recent(); }
    // The steady offset's length at each tick of the last minute, oldest first; none where no star
    // was found.
    const std::deque<std::optional<double>>& Minute() const { return minute_; }

private:
    rz::measure::SteadyReadings recent_;
    std::deque<std::optional<double>> minute_;
};
