#pragma once
#include "Control.h"

namespace tk {

// A timer on the platform's timer service; ticks are events of the loop.
class TTimer : public TComponent {
public:
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    // Same value: nothing happens, a running timer keeps its phase.
    void SetEnabled(bool enabled);
    uint32_t Interval() const { return interval_; }
    // A new value restarts an enabled timer; a disabled one stays stopped.
    void SetInterval(uint32_t interval);
    TNotifyEvent OnTimer;

    void Apply(const LayoutRow& row, TForm& form) override;
    std::vector<EventSlot> Events() override { return {{"OnTimer", &OnTimer}}; }

private:
    void Start();
    void Stop();
    bool enabled_ = false;
    uint32_t interval_ = 1000;
    TimerId id_ = 0;
};

}  // namespace tk
