#pragma once
#include "Control.h"

namespace tk {

// Two stacked arrow buttons holding a Position within Min..Max. Clicks are raised at the release
// over the arrow pressed; holding repeats after 300 ms, then 25 ms faster each time down to 100 ms.
class TUpDown : public TWinControl {
public:
    ~TUpDown() override;
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    int32_t Position() const { return position_; }
    void SetRange(int32_t min, int32_t max);
    // Setting the position from code raises nothing.
    void SetPosition(int32_t position);
    TUDClickEvent OnClick;

    void Apply(const LayoutRow& row, TForm& form) override;
    std::vector<EventSlot> Events() override;

protected:
    void PaintWindow(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, Point p) override;
    void MouseUp(TMouseButton button, TShiftState shift, Point p) override;
    void MouseMove(TShiftState shift, Point p) override;
    bool KeyDown(int key, TShiftState shift) override;
    void CaptureLost() override;

private:
    Rect ArrowRect(TUDBtnType arrow) const;
    // Moves the position one step, then raises OnClick.
    void Step(TUDBtnType arrow);
    void Repeat();
    void EndPress();

    int32_t min_ = 0, max_ = 100, position_ = 0;
    // The press in progress: which arrow, where it lay on screen then, and whether the pointer is on it now.
    bool pressed_ = false;
    TUDBtnType pressedArrow_ = TUDBtnType::btNext;
    Rect pressedScreenRect_;
    bool pointerOnArrow_ = false;
    uint32_t repeatInterval_ = 0;
    TimerId repeatTimer_ = 0;
};

}  // namespace tk
