#include "measure/Steady.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rz::measure {

namespace {

// At most one value a reading: kept on the stack, as a reading allocates nothing.
struct Values {
    std::array<double, kMaxSteadyReadings> value;
    size_t count = 0;
    void Add(double v) { value[count++] = v; }
    std::span<double> All() { return {value.data(), count}; }
};

// The middle of an even count is the mean of the two middle values, so that readings alternating
// around a value give that value. Reorders the values.
double MidMedian(std::span<double> values) {
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + long(mid), values.end());
    if (values.size() % 2) return values[mid];
    const double upper = values[mid];
    return (*std::max_element(values.begin(), values.begin() + long(mid)) + upper) / 2;
}

// The median distance of the points (xy[0][i], xy[1][i]) from (cx, cy).
double Spread(const Values (&xy)[2], double cx, double cy) {
    Values distance;
    for (size_t i = 0; i < xy[0].count; ++i) distance.Add(std::hypot(xy[0].value[i] - cx, xy[1].value[i] - cy));
    return MidMedian(distance.All());
}

}  // namespace

SteadyOffset SteadyOf(std::span<const Result> readings) {
    if (readings.size() > kMaxSteadyReadings) readings = readings.last(kMaxSteadyReadings);
    Values dx, dy, x, y, radius;
    for (const Result& r : readings)
        if (r.Found()) {
            dx.Add(r.offset.dx);
            dy.Add(r.offset.dy);
            x.Add(r.outer.x);
            y.Add(r.outer.y);
            radius.Add(r.outer.r);
        }
    SteadyOffset steady;
    if (dx.count == 0 || dx.count * 2 < readings.size()) {
        for (auto r = readings.rbegin(); r != readings.rend(); ++r)
            if (!r->Found()) {
                steady.reason = r->reason;
                break;
            }
        return steady;
    }
    steady.reason = Reason::None;
    // The distances below pair each reading's dx with its dy: taken before the medians reorder them.
    const Values offsets[] = {dx, dy}, places[] = {x, y};
    steady.dx = MidMedian(dx.All());
    steady.dy = MidMedian(dy.All());
    steady.px = std::hypot(steady.dx, steady.dy);
    steady.x = MidMedian(x.All());
    steady.y = MidMedian(y.All());
    steady.r = MidMedian(radius.All());
    steady.percent = steady.r > 0 ? 100 * steady.px / steady.r : 0;
    steady.spread = Spread(offsets, steady.dx, steady.dy);
    steady.placeSpread = Spread(places, steady.x, steady.y);
    return steady;
}

void SteadyReadings::Add(double time, const Result& reading) {
    if (!cleared_ && results_.empty()) since_ = time;
    times_.push_back(time);
    results_.push_back(reading);
    // Oldest first out; erasing from the front keeps the capacity, so nothing is allocated after
    // the first two seconds.
    size_t old = 0;
    while (old < times_.size() && times_[old] <= time - kSteadySeconds) ++old;
    old = std::max(old, times_.size() > kMaxSteadyReadings ? times_.size() - kMaxSteadyReadings : 0);
    times_.erase(times_.begin(), times_.begin() + long(old));
    results_.erase(results_.begin(), results_.begin() + long(old));
}

void SteadyReadings::Clear(double time) {
    times_.clear();
    results_.clear();
    since_ = time;
    cleared_ = true;
}

bool SteadyReadings::Steady(double spreadLimit) const {
    if (times_.empty() || times_.back() - since_ < kSteadySeconds - 1e-6) return false;
    const SteadyOffset steady = Recent();
    return steady.Found() && steady.spread < spreadLimit;
}

}  // namespace rz::measure
