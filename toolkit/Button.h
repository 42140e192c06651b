#pragma once
#include "Control.h"

namespace tk {

// A push button: clicked by a left press and release over it, or by Space or Enter when focused.
class TButton : public TWinControl {
public:
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TNotifyEvent OnClick;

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
    std::string caption_;
    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace tk
