#pragma once
// A donut of known truth laid on the headless screen under the overlay's circles, where the
// Collimation window reads it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "overlay/Overlay.h"
#include "tests/measure/Donut.h"
#include "toolkit/Types.h"

// The area the window reads: the outer circle with a quarter of its size around it.
inline tk::Rect AreaRead() {
    const tk::TShape& outer = *Form1->Shape1;
    const int32_t left = Form1->Left() + outer.Left(), top = Form1->Top() + outer.Top();
    return {left - outer.Width() / 4, top - outer.Height() / 4, left + outer.Width() * 5 / 4,
            top + outer.Height() * 5 / 4};
}

// A dark grey screen with the frame drawn in the area.
inline tk::Bitmap ScreenWithFrame(int32_t width, int32_t height, const tk::Rect& area, const rz::test::Frame& frame) {
    tk::Bitmap screen{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0x141414)};
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint32_t v = uint32_t(std::clamp(std::lround(frame.At(x, y)), 0L, 255L));
            screen.Pixels[size_t(area.Top + y) * size_t(width) + size_t(area.Left + x)] = (v << 16) | (v << 8) | v;
        }
    return screen;
}
