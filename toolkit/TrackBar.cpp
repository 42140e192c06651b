#include "TrackBar.h"

#include <algorithm>

#include "Layout.h"

namespace tk {

namespace {
// Laid out for a bar about 19 pixels high: thumb on top pointing down, ticks underneath.
constexpr int32_t ThumbWidth = 11;
constexpr int32_t ThumbHeight = 14;
constexpr int32_t ChannelTop = 5;
constexpr int32_t ChannelHeight = 4;
constexpr int32_t TickTop = 15;
constexpr int32_t TickLength = 3;
constexpr int32_t LineStep = 1;
constexpr int32_t PageStep = 2;

// The columns between which the thumb's centre travels, so the thumb never leaves the bar.
struct Travel {
    int32_t First, Last;
};
Travel ThumbTravel(int32_t barWidth) { return {ThumbWidth / 2, barWidth - 1 - ThumbWidth / 2}; }
}  // namespace

void TTrackBar::Apply(const LayoutRow& row, TForm& form) {
    TWinControl::Apply(row, form);
    SetRange(row.Min, row.Max);
    SetPosition(row.Position);
}

std::vector<EventSlot> TTrackBar::Events() {
    std::vector<EventSlot> events = TWinControl::Events();
    events.push_back({"OnChange", &OnChange});
    return events;
}

void TTrackBar::SetRange(int32_t min, int32_t max) {
    min_ = min;
    max_ = std::max(min, max);
    SetPosition(position_);
    Invalidate();
}

void TTrackBar::SetPosition(int32_t position) {
    position = std::clamp(position, min_, max_);
    // Only a real change is announced: a key or click at an end of the range raises nothing.
    if (position == position_) return;
    position_ = position;
    Invalidate();
    if (OnChange) OnChange(this);
}

int32_t TTrackBar::ValueToX(int32_t value) const {
    const auto [first, last] = ThumbTravel(Width());
    const int64_t range = int64_t(max_) - min_;
    if (range <= 0) return first;
    // Rounded, so that XToValue of a value's own column gives that value back.
    return first + int32_t((2 * (int64_t(value) - min_) * (last - first) + range) / (2 * range));
}

int32_t TTrackBar::XToValue(int32_t x) const {
    const auto [first, last] = ThumbTravel(Width());
    const int64_t span = int64_t(last) - first;
    if (span <= 0) return min_;
    const int64_t along = std::clamp<int64_t>(x, first, last) - first;
    return min_ + int32_t((2 * along * (int64_t(max_) - min_) + span) / (2 * span));
}

// The groove spans exactly the columns the thumb's centre can reach.
Rect TTrackBar::ChannelRect() const {
    const auto [first, last] = ThumbTravel(Width());
    return {first, ChannelTop, last + 1, ChannelTop + ChannelHeight};
}

Rect TTrackBar::ThumbRect() const {
    const int32_t x = ValueToX(position_);
    return {x - ThumbWidth / 2, 0, x - ThumbWidth / 2 + ThumbWidth, ThumbHeight};
}

void TTrackBar::PaintWindow(TCanvas& canvas) {
    canvas.DrawPart(Part::TrackChannel, psNormal, ChannelRect());
    for (int32_t v = min_; v <= max_; ++v) {
        const int32_t x = ValueToX(v);
        canvas.DrawPart(Part::TrackTick, psNormal, {x, TickTop, x + 1, TickTop + TickLength});
    }
    canvas.DrawPart(Part::TrackThumb, dragging_ ? psPressed : psNormal, ThumbRect());
    if (Focused()) canvas.DrawPart(Part::FocusRect, psNormal, ClientRect());
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseDown(button, shift, p);
    if (button != TMouseButton::mbLeft || dragging_) return;
    if (!ThumbRect().Contains(p)) {
        SetPosition(position_ + (p.X < ValueToX(position_) ? -PageStep : PageStep));
        return;
    }
    // Keep the thumb where it was grabbed rather than jumping its centre to the pointer.
    dragging_ = true;
    dragOffset_ = p.X - ValueToX(position_);
    CurrentPlatform().SetCapture(GetHandle());
    Invalidate();
}

void TTrackBar::MouseMove(TShiftState shift, Point p) {
    TWinControl::MouseMove(shift, p);
    if (dragging_) SetPosition(XToValue(p.X - dragOffset_));
}

void TTrackBar::MouseUp(TMouseButton button, TShiftState shift, Point p) {
    TWinControl::MouseUp(button, shift, p);
    if (button != TMouseButton::mbLeft || !dragging_) return;
    dragging_ = false;
    Invalidate();
    CurrentPlatform().ReleaseCapture();
}

void TTrackBar::CaptureLost() {
    if (!dragging_) return;
    dragging_ = false;
    Invalidate();
}

bool TTrackBar::KeyDown(int key, TShiftState) {
    switch (key) {
    case Key::Left:
    case Key::Up: SetPosition(position_ - LineStep); break;
    case Key::Right:
    case Key::Down: SetPosition(position_ + LineStep); break;
    case Key::PageUp: SetPosition(position_ - PageStep); break;
    case Key::PageDown: SetPosition(position_ + PageStep); break;
    case Key::Home: SetPosition(min_); break;
    case Key::End: SetPosition(max_); break;
    default: return false;
    }
    return true;
}

}  // namespace tk
