#pragma once
// Seeing makes single frames jump: the window shows the median of the last two seconds' readings
// and their spread, and plots that median over the last minute.
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "measure/Measure.h"
#include "measure/Steady.h"

// Ten readings a second.
inline constexpr size_t kSteadyReadings = 20;   // two seconds
inline constexpr size_t kMinuteReadings = 600;  // one minute

using SteadyOffset = rz::measure::SteadyOffset;

class Steadiness {
public:
    void Add(const rz::measure::Result& reading);
    void Clear();
    bool Empty() const { return recent_.empty(); }
    // Found when at least half of the last two seconds' readings found the star; else the reason
    // the latest reading gave.
    SteadyOffset Recent() const { return rz::measure::SteadyOf(recent_); }
    // The steady offset's length after each reading of the last minute, oldest first; none where
    // no star was found.
    const std::deque<std::optional<double>>& Minute() const { return minute_; }

private:
    std::vector<rz::measure::Result> recent_;
    std::deque<std::optional<double>> minute_;
};
