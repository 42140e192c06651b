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
double MedianDistance(const Values (&xy)[2], double cx, double cy) {
    Values distance;
    for (size_t i = 0; i < xy[0].count; ++i) distance.Add(std::hypot(xy[0].value[i] - cx, xy[1].value[i] - cy));
    return MidMedian(distance.All());
}

// For a Gaussian scatter of sigma along each axis: the median distance from the centre is
// sigma sqrt(2 ln 2); a median of n readings scatters sqrt(pi / 2) sigma / sqrt(n) along each axis,
// sqrt(2) times that in the plane.
constexpr double kMedianDistancePerSigma = 1.1774100225154747;
constexpr double kMedianPerMean = 1.2533141373155003;

// How far the median of the readings scatters, from their distances about it and their own sigma.
double MedianScatter(double medianDistance, Values& sigmas) {
    const double single = std::max(medianDistance / kMedianDistancePerSigma, MidMedian(sigmas.All()));
    return kMedianPerMean * std::sqrt(2.0) * single / std::sqrt(double(sigmas.count));
}

// Two measurements of one frame agree to the last bit; two frames never do.
bool SameFrame(const Result& a, const Result& b) {
    return a.Found() && b.Found() && a.offset.dx == b.offset.dx && a.offset.dy == b.offset.dy &&
           a.outer.x == b.outer.x && a.outer.y == b.outer.y && a.outer.r == b.outer.r && a.sigma == b.sigma;
}

}  // namespace

SteadyOffset SteadyOf(std::span<const Result> readings) {
    if (readings.size() > kMaxSteadyReadings) readings = readings.last(kMaxSteadyReadings);
    // Of one kind: a fringe fit that holds on some frames of a star and not on others would set its
    // readings beside the threshold's, which read such a star short. The kind most readings have.
    size_t found = 0, fitted = 0;
    for (const Result& r : readings) found += r.Found(), fitted += r.Found() && r.fitted;
    const bool kind = fitted * 2 >= found;
    Values dx, dy, x, y, radius, sigma;
    for (const Result& r : readings)
        if (r.Found() && r.fitted == kind) {
            dx.Add(r.offset.dx);
            dy.Add(r.offset.dy);
            x.Add(r.outer.x);
            y.Add(r.outer.y);
            radius.Add(r.outer.r);
            sigma.Add(r.sigma);
        }
    SteadyOffset steady;
    if (found == 0 || found * 2 < readings.size()) {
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
    steady.frames = dx.count;
    steady.spread = MedianScatter(MedianDistance(offsets, steady.dx, steady.dy), sigma);
    steady.placeSpread = MedianDistance(places, steady.x, steady.y);
    return steady;
}

void SteadyReadings::Add(double time, const Result& reading) {
    if (!cleared_ && results_.empty()) since_ = time;
    if (!results_.empty() && SameFrame(results_.back(), reading)) {
        times_.back() = time;  // still shown
    } else {
        times_.push_back(time);
        results_.push_back(reading);
    }
    // Oldest first out, the last few kept however old; erasing from the front keeps the capacity,
    // so nothing is allocated after the first two seconds.
    size_t old = 0;
    while (old + keep_ < times_.size() && times_[old] <= time - kSteadySeconds) ++old;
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
    if (times_.empty() || times_.back() - since_ < kSteadySeconds - 1e-6 || results_.size() < kMinSteadyReadings)
        return false;
    const SteadyOffset steady = Recent();
    return steady.Found() && steady.spread < spreadLimit;
}

size_t SteadyReadings::FramesMissing() const {
    if (times_.empty() || times_.back() - since_ < kSteadySeconds - 1e-6) return 0;
    return kMinSteadyReadings - std::min(kMinSteadyReadings, results_.size());
}

}  // namespace rz::measure
