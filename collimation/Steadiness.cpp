/*
 * Add feeds the recent readings; Tick samples their steady offset into a history that drops its
 * oldest entry beyond 600.
 */
#include "Steadiness.h"

void Steadiness::Add(double time, const rz::measure::Result& reading) { recent_.Add(time, reading); }

void Steadiness::Tick() {
    const SteadyOffset steady = Recent();
    minute_.push_back(steady.Found() ? std::optional<double>(steady.px) : std::nullopt);
    if (minute_.size() > kMinuteReadings) minute_.pop_front();
}

void Steadiness::Clear() {
    recent_.Clear(0);
    minute_.clear();
}
