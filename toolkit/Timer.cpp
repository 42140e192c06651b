/*
 * Keeps a platform timer running while enabled_ is set; id_ names the running one and is 0 when
 * there is none.
 */
#include "Timer.h"

#include "Layout.h"

namespace tk {

TTimer::~TTimer() { Stop(); }

void TTimer::Apply(const LayoutRow& row, TForm&) {
    // The interval goes first, so enabling starts the timer once, already with the row's value.
    SetInterval(row.Interval);
    SetEnabled(row.Enabled);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    enabled ? Start() : Stop();
}

void TTimer::SetInterval(uint32_t interval) {
    if (interval_ == interval) return;
    interval_ = interval;
    if (enabled_) {
        Stop();
        Start();
    }
}

void TTimer::Start() {
    id_ = CurrentPlatform().StartTimer(interval_, [this] {
        if (OnTimer) OnTimer(this);
    });
}

void TTimer::Stop() {
    if (id_) CurrentPlatform().StopTimer(id_);
    id_ = 0;
}

}  // namespace tk
