#include "Steadiness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// At most one value a reading of the last two seconds: kept on the stack, as a reading allocates
// nothing.
struct Values {
    std::array<double, kSteadyReadings> value;
    size_t count = 0;
    void Add(double v) { value[count++] = v; }
    std::span<double> All() { return {value.data(), count}; }
};

// Reorders the values.
double Median(std::span<double> values) {
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + long(mid), values.end());
    if (values.size() % 2) return values[mid];
    const double upper = values[mid];
    return (*std::max_element(values.begin(), values.begin() + long(mid)) + upper) / 2;
}

}  // namespace

void Steadiness::Add(const rz::measure::Result& reading) {
    recent_.push_back(reading);
    if (recent_.size() > kSteadyReadings) recent_.pop_front();
    const SteadyOffset steady = Recent();
    minute_.push_back(steady.Found() ? std::optional<double>(steady.px) : std::nullopt);
    if (minute_.size() > kMinuteReadings) minute_.pop_front();
}

void Steadiness::Clear() {
    recent_.clear();
    minute_.clear();
}

SteadyOffset Steadiness::Recent() const {
    Values dx, dy, radius;
    for (const rz::measure::Result& r : recent_)
        if (r.Found()) {
            dx.Add(r.offset.dx);
            dy.Add(r.offset.dy);
            radius.Add(r.outer.r);
        }
    SteadyOffset steady;
    if (dx.count == 0 || dx.count * 2 < recent_.size()) {
        for (auto r = recent_.rbegin(); r != recent_.rend(); ++r)
            if (!r->Found()) {
                steady.reason = r->reason;
                break;
            }
        return steady;
    }
    steady.reason = rz::measure::Reason::None;
    // The distances below pair each reading's dx with its dy: taken before the medians reorder them.
    Values distance;
    const Values pairs[] = {dx, dy};
    steady.dx = Median(dx.All());
    steady.dy = Median(dy.All());
    steady.px = std::hypot(steady.dx, steady.dy);
    const double r = Median(radius.All());
    steady.percent = r > 0 ? 100 * steady.px / r : 0;
    for (size_t i = 0; i < pairs[0].count; ++i)
        distance.Add(std::hypot(pairs[0].value[i] - steady.dx, pairs[1].value[i] - steady.dy));
    steady.spread = Median(distance.All());
    return steady;
}
