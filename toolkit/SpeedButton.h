#pragma once
#include "Control.h"

namespace tk {

// A button that never takes the focus and shows a glyph: its bottom-left pixel's colour is transparent.
// Reports every mouse button going down and coming up; captures the mouse after a left press.
class TSpeedButton : public TWinControl {
public:
    const Bitmap* Glyph() const { return glyph_; }
    void SetGlyph(const Bitmap* glyph);
    void Apply(const LayoutRow& row, TForm& form) override;
    bool Down() const { return down_; }

protected:
    void PaintWindow(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, Point p) override;
    void MouseUp(TMouseButton button, TShiftState shift, Point p) override;
    void MouseMove(TShiftState shift, Point p) override;
    void MouseLeave() override;
    void CaptureLost() override;
    bool FocusOnClick() const override { return false; }

private:
    const Bitmap* glyph_ = nullptr;
    bool hot_ = false;
    bool down_ = false;
};

}  // namespace tk
