/*
 * Turns clicks, Space and the caption's mnemonic into one toggle, which stores and repaints the
 * new state before raising OnClick, so a handler already reads the new value.
 */
#include "CheckBox.h"

#include "Layout.h"
#include "TextLayout.h"

namespace tk {

namespace {
constexpr int32_t MarkSize = 13;
constexpr int32_t MarkToText = 4;
}  // namespace

void TCheckBox::Apply(const LayoutRow& row, TForm& form) {
    TWinControl::Apply(row, form);
    SetCaption(row.Caption);
    SetChecked(row.Checked);
}

std::vector<EventSlot> TCheckBox::Events() {
    std::vector<EventSlot> events = TWinControl::Events();
    events.push_back({"OnClick", &OnClick});
    return events;
}

void TCheckBox::SetChecked(bool v) {
    if (checked_ == v) return;
    checked_ = v;
    Invalidate();
}

void TCheckBox::Toggle() {
    SetChecked(!checked_);
    if (OnClick) OnClick(this);
}

bool TCheckBox::Mnemonic(int key) {
    if (!IsMnemonic(key)) return false;
    SetFocus();
    Toggle();
    return true;
}

void TCheckBox::PaintWindow(TCanvas& canvas) {
    // Centres the mark vertically: at a height of 17 it starts at (17 - 13) / 2 = 2.
    const int32_t markTop = (Height() - MarkSize) / 2;
    const uint32_t state = (ShowsPressed() ? psPressed : psNormal) | (checked_ ? psChecked : psNormal);
    canvas.DrawPart(Part::CheckBox, state, {0, markTop, MarkSize, markTop + MarkSize});
    const Rect text{MarkSize + MarkToText, 0, Width(), Height()};
    DrawMnemonicCaption(canvas, CurrentPlatform(), text, Shown(), Font(), tfLeft | tfSingleLine | tfVCenter);
    if (!Focused()) return;
    const Point size = MeasureText(CurrentPlatform(), Shown().Text, Font(), 0);
    const int32_t top = (Height() - size.Y) / 2;
    // The focus rectangle follows the measured caption, not the whole control, and stands one
    // pixel outside it. The text starts at 13 + 4 = 17, so the rectangle's left edge is at 16.
    canvas.DrawPart(Part::FocusRect, psNormal, {text.Left - 1, top - 1, text.Left + size.X + 1, top + size.Y + 1});
}

bool TCheckBox::KeyDown(int key, TShiftState) {
    if (key != Key::Space) return false;
    Toggle();
    return true;
}

}  // namespace tk
