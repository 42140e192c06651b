#include "UpDown.h"

#include <algorithm>

#include "Layout.h"

namespace tk {

namespace {
constexpr uint32_t FirstRepeatMs = 300;
constexpr uint32_t RepeatSpeedUpMs = 25;
constexpr uint32_t FastestRepeatMs = 100;
}  // namespace

TUpDown::~TUpDown() {
    if (repeatTimer_) CurrentPlatform().StopTimer(repeatTimer_);
}

void TUpDown::Apply(const LayoutRow& row, TForm& form) {
    TWinControl::Apply(row, form);
    SetRange(row.Min, row.Max);
    SetPosition(row.Position);
}

std::vector<EventSlot> TUpDown::Events() {
    std::vector<EventSlot> events = TWinControl::Events();
    events.push_back({"OnClick", &OnClick});
    return events;
}

void TUpDown::SetRange(int32_t min, int32_t max) {
    min_ = min;
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
}

void TUpDown::SetPosition(int32_t position) { position_ = std::clamp(position, min_, max_); }

Rect TUpDown::ArrowRect(TUDBtnType arrow) const {
    const int32_t middle = Height() / 2;
    return arrow == TUDBtnType::btNext ? Rect{0, 0, Width(), middle} : Rect{0, middle, Width(), Height()};
}

void TUpDown::Step(TUDBtnType arrow) {
    // The event comes on every step, also when the position already stands at its end.
    SetPosition(position_ + (arrow == TUDBtnType::btNext ? 1 : -1));
    if (OnClick) OnClick(this, arrow);
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseDown(button, shift, p);
    // A double click arrives as a press of its own, so it is one more click like any other.
    if (button != TMouseButton::mbLeft || pressed_) return;
    const TUDBtnType arrow = p.Y < Height() / 2 ? TUDBtnType::btNext : TUDBtnType::btPrev;
    const Rect r = ArrowRect(arrow);
    if (!r.Contains(p)) return;
    Platform& platform = CurrentPlatform();
    pressed_ = true;
    pressedArrow_ = arrow;
    pointerOnArrow_ = true;
    // Repeats follow the pointer against the arrow as it lay on screen at the press.
    const Point origin = platform.ClientToScreen(GetHandle(), {r.Left, r.Top});
    pressedScreenRect_ = {origin.X, origin.Y, origin.X + r.Width(), origin.Y + r.Height()};
    repeatInterval_ = FirstRepeatMs;
    repeatTimer_ = platform.StartTimer(repeatInterval_, [this] { Repeat(); });
    platform.SetCapture(GetHandle());
    Invalidate();
}

void TUpDown::Repeat() {
    Platform& platform = CurrentPlatform();
    // Off the arrow the timer runs on at the interval reached, without stepping or speeding up.
    if (!pressedScreenRect_.Contains(platform.CursorPos())) return;
    if (repeatInterval_ > FastestRepeatMs) {
        repeatInterval_ -= RepeatSpeedUpMs;
        platform.StopTimer(repeatTimer_);
        repeatTimer_ = platform.StartTimer(repeatInterval_, [this] { Repeat(); });
    }
    Step(pressedArrow_);
}

void TUpDown::MouseMove(TShiftState shift, Point p) {
    TWinControl::MouseMove(shift, p);
    if (!pressed_) return;
    const bool on = ArrowRect(pressedArrow_).Contains(p);
    if (on == pointerOnArrow_) return;
    pointerOnArrow_ = on;
    Invalidate();
}

void TUpDown::MouseUp(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseUp(button, shift, p);
    if (button != TMouseButton::mbLeft || !pressed_) return;
    const TUDBtnType arrow = pressedArrow_;
    const bool onArrow = ArrowRect(arrow).Contains(p);
    // The press ends before the capture goes, so losing the capture here cancels nothing.
    EndPress();
    CurrentPlatform().ReleaseCapture();
    if (onArrow) Step(arrow);
}

void TUpDown::CaptureLost() {
    // Someone else took the mouse mid-press: stop repeating, and no click follows.
    if (pressed_) EndPress();
}

void TUpDown::EndPress() {
    pressed_ = false;
    pointerOnArrow_ = false;
    if (repeatTimer_) CurrentPlatform().StopTimer(repeatTimer_);
    repeatTimer_ = 0;
    Invalidate();
}

bool TUpDown::KeyDown(int key, TShiftState) {
    // Keyboard users get one click of the matching arrow per key press.
    if (key == Key::Up) Step(TUDBtnType::btNext);
    else if (key == Key::Down) Step(TUDBtnType::btPrev);
    else return false;
    return true;
}

void TUpDown::PaintWindow(TCanvas& canvas) {
    for (auto [arrow, part] : {std::pair{TUDBtnType::btNext, Part::SpinUp}, std::pair{TUDBtnType::btPrev, Part::SpinDown}}) {
        const bool held = pressed_ && pointerOnArrow_ && pressedArrow_ == arrow;
        canvas.DrawPart(part, held ? psPressed : psNormal, ArrowRect(arrow));
    }
    if (Focused()) canvas.DrawPart(Part::FocusRect, psNormal, {2, 2, Width() - 2, Height() - 2});
}

}  // namespace tk
