/*
 * Turns a left press and its release into one click, with pressed_ marking the time between them;
 * a release elsewhere or a lost capture ends the press without a click.
 */
#include "ButtonControl.h"

namespace tk {

void TButtonControl::SetCaption(const std::string& caption) {
    caption_ = caption;
    shown_ = ParseMnemonic(caption);
    Invalidate();
}

void TButtonControl::MouseDown(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseDown(button, shift, p);
    if (button != TMouseButton::mbLeft || pressed_) return;
    pressed_ = true;
    pointerInside_ = true;
    // Held, so that the release is seen wherever it happens.
    CurrentPlatform().SetCapture(GetHandle());
    Invalidate();
}

void TButtonControl::MouseMove(TShiftState shift, Point p) {
    TWinControl::MouseMove(shift, p);
    if (!pressed_) return;
    const bool inside = ClientRect().Contains(p);
    // Repaints only when the pointer crosses the edge, not at each move.
    if (inside == pointerInside_) return;
    pointerInside_ = inside;
    Invalidate();
}

void TButtonControl::MouseUp(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseUp(button, shift, p);
    if (button != TMouseButton::mbLeft || !pressed_) return;
    const bool click = ClientRect().Contains(p);
    // Cleared before the capture is released, so that a CaptureLost arising from that release
    // finds no press to end.
    pressed_ = false;
    Invalidate();
    CurrentPlatform().ReleaseCapture();
    // Last: a click's handler may open other windows.
    if (click) Clicked();
}

void TButtonControl::CaptureLost() {
    if (!pressed_) return;
    pressed_ = false;
    Invalidate();
}

}  // namespace tk
