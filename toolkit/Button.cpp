/*
 * Brings the mnemonic, Space and Enter to the same Click that a mouse click ends in, and draws the
 * button from its pressed, default and focus states.
 */
#include "Button.h"

#include "Layout.h"

namespace tk {

void TButton::Apply(const LayoutRow& row, TForm& form) {
    TWinControl::Apply(row, form);
    SetCaption(row.Caption);
    SetDefault(row.Default);
}

// The slot holds the address of this button's OnClick, so it is valid only while the button lives.
std::vector<EventSlot> TButton::Events() {
    std::vector<EventSlot> events = TWinControl::Events();
    events.push_back({"OnClick", &OnClick});
    return events;
}

void TButton::SetDefault(bool v) {
    if (default_ == v) return;
    default_ = v;
    Invalidate();
}

void TButton::Click() {
    if (OnClick) OnClick(this);
}

bool TButton::Mnemonic(int key) {
    if (!IsMnemonic(key)) return false;
    Click();
    return true;
}

void TButton::PaintWindow(TCanvas& canvas) {
    canvas.DrawPart(Part::PushButton, (ShowsPressed() ? psPressed : psNormal) | (default_ ? psDefault : psNormal),
                    ClientRect());
    DrawMnemonicCaption(canvas, CurrentPlatform(), ClientRect(), Shown(), Font(), tfCenter | tfSingleLine | tfVCenter);
    // Drawn last, over the face and caption; a 75 x 25 button gets {3, 3, 72, 22}.
    if (Focused()) canvas.DrawPart(Part::FocusRect, psNormal, {3, 3, Width() - 3, Height() - 3});
}

bool TButton::KeyDown(int key, TShiftState) {
    if (key != Key::Space && key != Key::Return) return false;
    Click();
    return true;
}

}  // namespace tk
