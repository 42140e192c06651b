#include "ClassicLook.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tk {

namespace {

// One ring of a 3-D edge: top and left in one colour, bottom and right (corners included) in the other.
struct Ring {
    TColor TopLeft, BottomRight;
};

void DrawRing(Surface& s, const Rect& r, Ring ring) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    s.FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1}, ring.TopLeft);
    s.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1}, ring.TopLeft);
    s.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, ring.BottomRight);
    s.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, ring.BottomRight);
}

Rect Inset(const Rect& r, int32_t by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

// The classic edges: an outer ring and, inside it, an inner one.
struct Edge {
    Ring Outer, Inner;
};
constexpr Edge kRaised{{cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}};
constexpr Edge kSunken{{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}};
constexpr Edge kEtched{{clBtnShadow, clBtnHighlight}, {clBtnHighlight, clBtnShadow}};

void DrawEdge(Surface& s, const Rect& r, const Edge& edge) {
    DrawRing(s, r, edge.Outer);
    DrawRing(s, Inset(r, 1), edge.Inner);
}

bool Pressed(uint32_t state) { return (state & psPressed) != 0; }

// A button face in its frame: raised, or sunken while pressed. The default button has a black
// ring around that frame, and is pressed flat inside it.
void Button(Surface& s, uint32_t state, const Rect& r) {
    if (state & psDefault) {
        DrawRing(s, r, {cl3DDkShadow, cl3DDkShadow});
        const Rect inner = Inset(r, 1);
        s.FillRect(inner, clBtnFace);
        if (Pressed(state)) DrawRing(s, inner, {clBtnShadow, clBtnShadow});
        else DrawEdge(s, inner, kRaised);
        return;
    }
    s.FillRect(Inset(r, 2), clBtnFace);
    DrawEdge(s, r, Pressed(state) ? kSunken : kRaised);
}

// A sunken field, white where it takes input and grey where it does not.
void EditField(Surface& s, uint32_t state, const Rect& r) {
    s.FillRect(Inset(r, 2), state & psDisabled ? clBtnFace : clWindow);
    DrawEdge(s, r, kSunken);
}

// The square mark: a sunken field, grey while pressed, with a tick when checked.
void CheckBox(Surface& s, uint32_t state, const Rect& r) {
    EditField(s, Pressed(state) ? psDisabled : psNormal, r);
    if (!(state & psChecked)) return;
    // The tick in a 7 x 7 square: the top row of each column, left to right, each three pixels tall.
    constexpr std::array<int32_t, 7> kTickTop{2, 3, 4, 3, 2, 1, 0};
    const int32_t left = r.Left + (r.Width() - 7) / 2, top = r.Top + (r.Height() - 7) / 2;
    for (int32_t x = 0; x < 7; ++x)
        s.FillRect({left + x, top + kTickTop[x], left + x + 1, top + kTickTop[x] + 3}, clWindowText);
}

// A spin button: a button with a solid triangle pointing up or down, moved one pixel while pressed.
void SpinArrow(Surface& s, uint32_t state, const Rect& r, bool up) {
    Button(s, state, r);
    const int32_t half = std::max(1, (std::min(r.Width(), r.Height()) - 4) / 4);
    const int32_t shift = Pressed(state) ? 1 : 0;
    const int32_t centre = r.Left + r.Width() / 2 + shift;
    const int32_t top = r.Top + (r.Height() - (half + 1)) / 2 + shift;
    for (int32_t row = 0; row <= half; ++row) {
        const int32_t reach = up ? row : half - row;
        s.FillRect({centre - reach, top + row, centre + reach + 1, top + row + 1}, clBtnText);
    }
}

void SpinUp(Surface& s, uint32_t state, const Rect& r) { SpinArrow(s, state, r, true); }
void SpinDown(Surface& s, uint32_t state, const Rect& r) { SpinArrow(s, state, r, false); }

// The round mark: a sunken ring around a white inside, with a dot when checked. Drawn as an image,
// pixel by pixel from the distance to the centre, so it is the same at every size.
void RadioButton(Surface& s, uint32_t state, const Rect& r) {
    constexpr uint32_t kClear = 0xFF00FF;  // not a colour of the mark
    const int32_t size = std::min(r.Width(), r.Height()) - 1;
    if (size <= 0) return;
    auto rgb = [](TColor c) {
        const TColor v = ClassicSystemColor(c);
        return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    };
    Bitmap mark{size, size, std::vector<uint32_t>(size_t(size) * size_t(size), kClear)};
    const double centre = (size - 1) / 2.0, radius = size / 2.0;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double d = std::hypot(x - centre, y - centre);
            const bool topLeft = x + y < size - 1;
            uint32_t& px = mark.Pixels[size_t(y) * size_t(size) + size_t(x)];
            if (d >= radius) continue;
            if (d >= radius - 1) px = rgb(topLeft ? clBtnShadow : clBtnHighlight);
            else if (d >= radius - 2) px = rgb(topLeft ? cl3DDkShadow : cl3DLight);
            else px = rgb((state & psChecked) && d < radius / 3 ? clWindowText : clWindow);
        }
    s.Glyph(r.Left, r.Top, mark, kClear, GlyphEffect::Normal);
}

void GroupFrame(Surface& s, uint32_t, const Rect& r) { DrawEdge(s, r, kEtched); }
void TrackChannel(Surface& s, uint32_t, const Rect& r) { DrawEdge(s, r, kSunken); }
void TrackTick(Surface& s, uint32_t, const Rect& r) { s.FillRect(r, clBtnText); }
void RaisedBevel(Surface& s, uint32_t, const Rect& r) { DrawRing(s, r, kRaised.Inner); }

// The slider's thumb with its ticks below: a raised pentagon pointing down.
void TrackThumb(Surface& s, uint32_t state, const Rect& r) {
    const int32_t half = (r.Width() - 1) / 2;
    const int32_t l = r.Left, t = r.Top, rt = r.Right - 1, b = r.Bottom - 1;
    const int32_t shoulder = b - half;
    const TColor face = Pressed(state) ? cl3DLight : clBtnFace;
    s.Polygon({{l, t}, {rt, t}, {rt, shoulder}, {l + half, b}, {l, shoulder}}, face, face, 1);
    s.Line({l, shoulder}, {l, t}, clBtnHighlight);
    s.Line({l, t}, {rt, t}, clBtnHighlight);
    s.Line({l, shoulder}, {l + half, b}, clBtnHighlight);
    s.Line({rt, t}, {rt, shoulder}, cl3DDkShadow);
    s.Line({rt, shoulder}, {l + half, b}, cl3DDkShadow);
    s.Line({rt - 1, t + 1}, {rt - 1, shoulder}, clBtnShadow);
    s.Line({rt - 1, shoulder}, {l + half, b - 1}, clBtnShadow);
}

// Every other pixel of the rectangle's edge, starting at its top-left corner.
void FocusRect(Surface& s, uint32_t, const Rect& r) {
    auto dot = [&](int32_t x, int32_t y) {
        if (((x - r.Left) + (y - r.Top)) % 2 == 0) s.FillRect({x, y, x + 1, y + 1}, clWindowText);
    };
    for (int32_t x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        dot(x, r.Bottom - 1);
    }
    for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        dot(r.Right - 1, y);
    }
}

using PartPainter = void (*)(Surface&, uint32_t, const Rect&);

// Indexed by Part, in its order.
constexpr std::array<PartPainter, 13> kPainters{
    Button,        // PushButton
    Button,        // ToolButton
    RadioButton,   // RadioButton
    GroupFrame,    // GroupFrame
    TrackChannel,  // TrackChannel
    TrackThumb,    // TrackThumb
    TrackTick,     // TrackTick
    SpinUp,        // SpinUp
    SpinDown,      // SpinDown
    RaisedBevel,   // RaisedBevel
    FocusRect,     // FocusRect
    CheckBox,      // CheckBox
    EditField,     // EditField
};
static_assert(size_t(Part::EditField) + 1 == kPainters.size(), "one painter per part");

}  // namespace

void DrawClassicPart(Surface& surface, Part part, uint32_t state, const Rect& r) {
    kPainters[size_t(part)](surface, state, r);
}

}  // namespace tk
