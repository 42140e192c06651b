#pragma once
// Seeing makes single frames jump: the window shows the median of the last two seconds' readings
// and their spread, and plots that median over the last minute.
#include <cstddef>
#include <deque>
#include <optional>

#include "measure/Measure.h"

// Ten readings a second.
inline constexpr size_t kSteadyReadings = 20;   // two seconds
inline constexpr size_t kMinuteReadings = 600;  // one minute

struct SteadyOffset {
    rz::measure::Reason reason = rz::measure::Reason::NoStar;  // None when found
    double dx = 0, dy = 0;   // median shadow centre minus disc centre, px
    double px = 0;           // its length
    double percent = 0;      // in percent of the median disc radius
    double spread = 0;       // median distance of the single readings from the median, px

    bool Found() const { return reason == rz::measure::Reason::None; }
};

class Steadiness {
public:
    void Add(const rz::measure::Result& reading);
    void Clear();
    bool Empty() const { return recent_.empty(); }
    // Found when at least half of the last two seconds' readings found the star; else the reason
    // the latest reading gave.
    SteadyOffset Recent() const;
    // The steady offset's length after each reading of the last minute, oldest first; none where
    // no star was found.
    const std::deque<std::optional<double>>& Minute() const { return minute_; }

private:
    std::deque<rz::measure::Result> recent_;
    std::deque<std::optional<double>> minute_;
};
