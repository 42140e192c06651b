/*
 * Lays out, draws and runs a message box with one button. The constructor fixes all sizes from the
 * measured text, and painting and hit testing both rely on them. Mouse and key handlers change
 * just two flags: pressed_, which asks for a repaint when it changes, and done_, which the owner
 * reads through Done.
 */
#include "MessageBox.h"

#include <algorithm>
#include <cmath>

#include "toolkit/TextLayout.h"

namespace tk::x11 {

namespace {
const TFont kFont{};
constexpr int32_t kMargin = 12;
constexpr int32_t kSign = 32;           // the error sign's diameter
constexpr int32_t kSignToText = 12;
constexpr int32_t kTextWidth = 360;     // longer messages wrap
constexpr int32_t kButtonWidth = 75, kButtonHeight = 23;
constexpr TColor kSignRed = 0x1C1CD0;   // 0x00BBGGRR
}  // namespace

MessageBox::MessageBox(std::string text, TextMeasure& measure) : text_(std::move(text)) {
    // Measures text_, as the parameter has already been moved from.
    const Point size = MeasureText(measure, text_, kFont, kTextWidth);
    const int32_t textLeft = kMargin + kSign + kSignToText;
    const int32_t bodyHeight = std::max(kSign, size.Y);
    // Sign and text share a body as high as the taller one, with the text centred in it. Text 13
    // high in a body of 32 runs from 12 + 19 / 2 = 21 to 12 + 45 / 2 = 34.
    textBox_ = {textLeft, kMargin + (bodyHeight - size.Y) / 2, textLeft + size.X, kMargin + (bodyHeight + size.Y) / 2};
    width_ = std::max(textLeft + size.X + kMargin, kButtonWidth + 2 * kMargin);
    height_ = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
}

Rect MessageBox::ButtonRect() const {
    const int32_t left = (width_ - kButtonWidth) / 2, top = height_ - kMargin - kButtonHeight;
    return {left, top, left + kButtonWidth, top + kButtonHeight};
}

void MessageBox::NativePaint(Surface& s) {
    s.SetClip({0, 0, width_, height_});
    s.FillRect({0, 0, width_, height_}, clBtnFace);
    // The error sign: a red disc with a white cross.
    std::vector<Point> disc;
    const double r = kSign / 2.0, cx = kMargin + r, cy = kMargin + r;
    for (int i = 0; i < 32; ++i) {
        const double a = i * 2 * M_PI / 32;
        disc.push_back({int32_t(std::lround(cx + (r - 0.5) * std::cos(a))), int32_t(std::lround(cy + (r - 0.5) * std::sin(a)))});
    }
    s.Polygon(disc, kSignRed, kSignRed, 1);
    const int32_t arm = kSign / 5;
    // Three copies of each stroke, one pixel apart sideways, make the arms thick. With an arm of 6
    // around the centre 28, the middle ones run between 22 and 34.
    for (int32_t d = -1; d <= 1; ++d) {
        s.Line({int32_t(cx) - arm + d, int32_t(cy) - arm}, {int32_t(cx) + arm + d, int32_t(cy) + arm}, clWhite);
        s.Line({int32_t(cx) + arm + d, int32_t(cy) - arm}, {int32_t(cx) - arm + d, int32_t(cy) + arm}, clWhite);
    }
    s.Text(textBox_, text_, kFont, tfLeft | tfWordBreak, std::nullopt);
    const Rect button = ButtonRect();
    s.DrawPart(Part::PushButton, pressed_ ? psPressed : psNormal, button);
    s.Text(button, "OK", kFont, tfCenter | tfSingleLine | tfVCenter, std::nullopt);
    s.DrawPart(Part::FocusRect, psNormal, {button.Left + 3, button.Top + 3, button.Right - 3, button.Bottom - 3});
}

void MessageBox::SetPressed(bool pressed) {
    // An unchanged state asks for no repaint.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (Repaint) Repaint();
}

void MessageBox::NativeMouseDown(TMouseButton button, TShiftState, Point client) {
    SetPressed(button == TMouseButton::mbLeft && ButtonRect().Contains(client));
}

void MessageBox::NativeMouseUp(TMouseButton button, TShiftState, Point client) {
    // A click counts only when it was pressed and released on the button; letting go elsewhere
    // just raises it again.
    if (button == TMouseButton::mbLeft && pressed_ && ButtonRect().Contains(client)) done_ = true;
    SetPressed(false);
}

bool MessageBox::NativeKeyDown(int key, TShiftState) {
    // Other keys are reported as not handled.
    if (key != Key::Return && key != Key::Escape && key != Key::Space) return false;
    done_ = true;
    return true;
}

}  // namespace tk::x11
