#include "Button.h"

#include "Layout.h"

namespace tk {

void TButton::Apply(const LayoutRow& row, TForm& form) {
    TWinControl::Apply(row, form);
    SetCaption(row.Caption);
}

std::vector<EventSlot> TButton::Events() {
    std::vector<EventSlot> events = TWinControl::Events();
    events.push_back({"OnClick", &OnClick});
    return events;
}

void TButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    Invalidate();
}

void TButton::PaintWindow(TCanvas& canvas) {
    canvas.DrawPart(Part::PushButton, pressed_ && pointerInside_ ? psPressed : psNormal, ClientRect());
    canvas.Text(ClientRect(), caption_, Font(), tfCenter | tfSingleLine | tfVCenter);
    if (Focused()) canvas.DrawPart(Part::FocusRect, psNormal, {3, 3, Width() - 3, Height() - 3});
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseDown(button, shift, p);
    if (button != TMouseButton::mbLeft || pressed_) return;
    pressed_ = true;
    pointerInside_ = true;
    // Held, so that the release is seen wherever it happens.
    CurrentPlatform().SetCapture(GetHandle());
    Invalidate();
}

void TButton::MouseMove(TShiftState shift, Point p) {
    TWinControl::MouseMove(shift, p);
    if (!pressed_) return;
    const bool inside = ClientRect().Contains(p);
    if (inside == pointerInside_) return;
    pointerInside_ = inside;
    Invalidate();
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseUp(button, shift, p);
    if (button != TMouseButton::mbLeft || !pressed_) return;
    const bool click = ClientRect().Contains(p);
    pressed_ = false;
    Invalidate();
    CurrentPlatform().ReleaseCapture();
    // Raised last: the handler may open other windows.
    if (click && OnClick) OnClick(this);
}

void TButton::CaptureLost() {
    if (!pressed_) return;
    pressed_ = false;
    Invalidate();
}

bool TButton::KeyDown(int key, TShiftState) {
    if (key != Key::Space && key != Key::Return) return false;
    if (OnClick) OnClick(this);
    return true;
}

}  // namespace tk
