#pragma once
// The modal error box: the message beside an error sign, and an OK button that Return, Escape
// and Space press as well. Drawn by the toolkit's own look, like every other window.
#include <functional>
#include <string>

#include "toolkit/Platform.h"

namespace tk::x11 {

class MessageBox : public NativeSink {
public:
    // Laid out in the measure of the surfaces it will be painted on.
    MessageBox(std::string text, TextMeasure& measure);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Done() const { return done_; }
    // Asks for the box to be painted again; set by the platform once its window exists.
    std::function<void()> Repaint;

    void NativePaint(Surface& surface) override;
    void NativeMouseDown(TMouseButton button, TShiftState shift, Point client) override;
    void NativeMouseUp(TMouseButton button, TShiftState shift, Point client) override;
    void NativeMouseMove(TShiftState, Point) override {}
    void NativeMouseLeave() override {}
    bool NativeKeyDown(int key, TShiftState shift) override;
    void NativeText(const std::string&) override {}
    void NativeFocusChanged(bool) override {}
    void NativeCaptureLost() override { SetPressed(false); }
    void NativeCloseRequest() override { done_ = true; }
    void NativeMoved(Point) override {}
    bool NativeActivated() override { return false; }
    void NativeCommand(int32_t) override {}

private:
    Rect ButtonRect() const;
    void SetPressed(bool pressed);
    std::string text_;
    Rect textBox_;
    int32_t width_ = 0, height_ = 0;
    bool pressed_ = false;
    bool done_ = false;
};

}  // namespace tk::x11
