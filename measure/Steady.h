#pragma once
// Seeing makes single frames jump: what counts is the median of the last two seconds' readings and
// their spread. The window shows it; the guidance waits for it before judging a turn.
#include <cstddef>
#include <span>
#include <vector>

#include "measure/Measure.h"

namespace rz::measure {

inline constexpr double kSteadySeconds = 2;
// Readings kept at most: ten a second make twenty, a faster source is thinned to its latest.
inline constexpr size_t kMaxSteadyReadings = 64;

struct SteadyOffset {
    Reason reason = Reason::NoStar;  // None when found
    double dx = 0, dy = 0;  // median shadow centre minus disc centre, px
    double px = 0;          // its length
    double percent = 0;     // in percent of the median disc radius
    double spread = 0;      // median distance of the single readings from the median, px
    double x = 0, y = 0, r = 0;  // median disc centre and radius: where the star stood
    double placeSpread = 0;      // median distance of the single disc centres from (x, y), px

    bool Found() const { return reason == Reason::None; }
};

// Found when at least half of the readings found the star; else the reason the latest reading that
// found none gave. At most kMaxSteadyReadings readings, the latest.
SteadyOffset SteadyOf(std::span<const Result> readings);

// The readings of the last two seconds, by the times the caller gives (seconds, rising).
class SteadyReadings {
public:
    void Add(double time, const Result& reading);
    // Forgets every reading: a steady offset again needs two full seconds from `time` on.
    void Clear(double time);
    SteadyOffset Recent() const { return SteadyOf(results_); }
    // Two full seconds measured since the last Clear, the star found in at least half, and the
    // spread below `spreadLimit`.
    bool Steady(double spreadLimit) const;
    bool Empty() const { return results_.empty(); }

private:
    std::vector<double> times_;
    std::vector<Result> results_;  // beside times_, so that SteadyOf reads them as they are
    double since_ = 0;
    bool cleared_ = false;
};

}  // namespace rz::measure
