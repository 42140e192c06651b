#include "Steadiness.h"

void Steadiness::Add(const rz::measure::Result& reading) {
    // Erasing from the front keeps the capacity: nothing is allocated once two seconds are read.
    if (recent_.size() == kSteadyReadings) recent_.erase(recent_.begin());
    recent_.push_back(reading);
    const SteadyOffset steady = Recent();
    minute_.push_back(steady.Found() ? std::optional<double>(steady.px) : std::nullopt);
    if (minute_.size() > kMinuteReadings) minute_.pop_front();
}

void Steadiness::Clear() {
    recent_.clear();
    minute_.clear();
}
