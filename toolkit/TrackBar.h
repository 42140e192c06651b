#pragma once
#include "Control.h"

namespace tk {

// A horizontal slider: line step 1, page step 2, a tick at every value below the bar.
// OnChange is raised after every change of Position has been stored.
class TTrackBar : public TWinControl {
public:
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    int32_t Position() const { return position_; }
    void SetRange(int32_t min, int32_t max);
    void SetPosition(int32_t position);
    TNotifyEvent OnChange;

    void Apply(const LayoutRow& row, TForm& form) override;
    std::vector<EventSlot> Events() override;

    // Geometry shared by painting and hit-testing, in client coordinates.
    Rect ChannelRect() const;
    Rect ThumbRect() const;
    int32_t ValueToX(int32_t value) const;

protected:
    void PaintWindow(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, Point p) override;
    void MouseUp(TMouseButton button, TShiftState shift, Point p) override;
    void MouseMove(TShiftState shift, Point p) override;
    bool KeyDown(int key, TShiftState shift) override;
    void CaptureLost() override;

private:
    // The value whose place on the channel lies nearest to x.
    int32_t XToValue(int32_t x) const;

    int32_t min_ = 0, max_ = 10, position_ = 0;
    bool dragging_ = false;
    int32_t dragOffset_ = 0;
};

}  // namespace tk
