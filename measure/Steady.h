#pragma once
// Seeing makes single frames jump: what counts is the median of the last two seconds' readings, or
// of the last few frames where a slow source gives fewer, and how far that median itself scatters.
// The window shows it; the guidance waits for it before judging a turn.
#include <cstddef>
#include <span>
#include <vector>

#include "measure/Measure.h"

namespace rz::measure {

inline constexpr double kSteadySeconds = 2;
// Readings kept at most: ten a second make twenty, a faster source is thinned to its latest.
inline constexpr size_t kMaxSteadyReadings = 64;
// Frames a steady reading needs at least: a slow source's one or two frames of two seconds say
// nothing of how far the seeing moves them.
inline constexpr size_t kMinSteadyReadings = 8;

struct SteadyOffset {
    Reason reason = Reason::NoStar;  // None when found
    double dx = 0, dy = 0;  // median shadow centre minus disc centre, px
    double px = 0;          // its length
    double percent = 0;     // in percent of the median disc radius
    // How far the median itself scatters (the root mean square of its distance from the truth), px:
    // from the single readings' scatter about it or their own sigma, whichever is larger, over the
    // square root of their count.
    double spread = 0;
    size_t frames = 0;  // the readings the median is taken of: those that found the star, of the kind most have
    double x = 0, y = 0, r = 0;  // median disc centre and radius: where the star stood
    double placeSpread = 0;      // median distance of the single disc centres from (x, y), px

    bool Found() const { return reason == Reason::None; }
};

// Found when at least half of the readings found the star; else the reason the latest reading that
// found none gave. At most kMaxSteadyReadings readings, the latest. The median is of the readings
// whose edges were found as most were found: fitted to the star's pattern or by a threshold.
SteadyOffset SteadyOf(std::span<const Result> readings);

// The readings of the last two seconds, and at least the last `keep` however old, by the times the
// caller gives (seconds, rising). A star found just as in the reading before
// is the same frame read again (the screen shows a camera's frame for a second): no new reading, only
// the time it was last seen.
class SteadyReadings {
public:
    // A guidance keeps enough frames of a slow source for a steady reading; the window's figures
    // keep only what is fresh.
    explicit SteadyReadings(size_t keep = 0) : keep_(keep) {}
    void Add(double time, const Result& reading);
    // Forgets every reading: a steady offset again needs two full seconds from `time` on.
    void Clear(double time);
    SteadyOffset Recent() const { return SteadyOf(results_); }
    // Two full seconds measured since the last Clear, at least kMinSteadyReadings frames, the star
    // found in at least half, and the spread below `spreadLimit`.
    bool Steady(double spreadLimit) const;
    // The frames still missing for a steady reading, once two seconds have passed; 0 before.
    size_t FramesMissing() const;
    bool Empty() const { return results_.empty(); }

private:
    std::vector<double> times_;
    std::vector<Result> results_;  // beside times_, so that SteadyOf reads them as they are
    size_t keep_;
    double since_ = 0;
    bool cleared_ = false;
};

}  // namespace rz::measure
