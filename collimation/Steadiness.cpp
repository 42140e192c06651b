#include "Steadiness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Median(std::vector<double> values) {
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
    std::vector<double> dx, dy, radius;
    for (const rz::measure::Result& r : recent_)
        if (r.Found()) {
            dx.push_back(r.offset.dx);
            dy.push_back(r.offset.dy);
            radius.push_back(r.outer.r);
        }
    SteadyOffset steady;
    if (dx.empty() || dx.size() * 2 < recent_.size()) {
        for (auto r = recent_.rbegin(); r != recent_.rend(); ++r)
            if (!r->Found()) {
                steady.reason = r->reason;
                break;
            }
        return steady;
    }
    steady.reason = rz::measure::Reason::None;
    steady.dx = Median(dx);
    steady.dy = Median(dy);
    steady.px = std::hypot(steady.dx, steady.dy);
    const double r = Median(radius);
    steady.percent = r > 0 ? 100 * steady.px / r : 0;
    std::vector<double> distance;
    for (size_t i = 0; i < dx.size(); ++i) distance.push_back(std::hypot(dx[i] - steady.dx, dy[i] - steady.dy));
    steady.spread = Median(distance);
    return steady;
}
