/*
 * Builds the synthetic screen the window reads: the area comes from the form's outer circle, and a
 * rendered donut is copied into it pixel by pixel.
 */
#include "DonutScreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "overlay/Overlay.h"

tk::Rect AreaRead() {
    const tk::TShape& outer = *Form1->Shape1;
    const int32_t left = Form1->Left() + outer.Left(), top = Form1->Top() + outer.Top();
    // An outer circle 200 wide gives an area 300 wide, 50 beyond it on each side.
    return {left - outer.Width() / 4, top - outer.Height() / 4, left + outer.Width() * 5 / 4,
            top + outer.Height() * 5 / 4};
}

tk::Bitmap ScreenWithDonut(const tk::Rect& area, rz::test::DonutParams donut) {
    // The caller's width, height and radius are overwritten; only its centre is kept, as an
    // offset.
    donut.width = area.Width();
    donut.height = area.Height();
    donut.cx += area.Width() / 2.0;
    donut.cy += area.Height() / 2.0;
    donut.radius = area.Width() * 0.3;
    const rz::test::Frame frame = rz::test::MakeDonut(donut);
    tk::Bitmap screen{kScreenWidth, kScreenHeight, std::vector<uint32_t>(size_t(kScreenWidth) * kScreenHeight, 0x141414)};
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            // Clamped so that a value above 255 can't spill into the neighbouring colour channel.
            const uint32_t v = uint32_t(std::clamp(std::lround(frame.At(x, y)), 0L, 255L));
            // Requires the area to lie wholly within the screen.
            screen.Pixels[size_t(area.Top + y) * kScreenWidth + size_t(area.Left + x)] = (v << 16) | (v << 8) | v;
        }
    return screen;
}

rz::test::DonutParams Truth(double dx, double dy) {
    rz::test::DonutParams donut;
    donut.cx = -0.3;
    donut.cy = 0.2;
    donut.dx = dx;
    donut.dy = dy;
    return donut;
}
