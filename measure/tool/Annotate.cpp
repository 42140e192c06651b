/*
 * Draws a measurement over its frame and returns the picture as PNG bytes. The samples are first
 * stretched to grey RGB, then the two fitted circles and the enlarged offset arrow are painted on
 * top, later strokes covering earlier ones. Without a found star the stretched frame is returned
 * unmarked.
 */
#include "measure/tool/Annotate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/Samples.h"
#include "stb/PngWrite.h"

namespace rz::measure {
namespace {

struct Canvas {
    int32_t width, height;
    std::vector<uint8_t> rgb;

    // Lines and rings are drawn through here, so a shape may run past the frame: dots outside it
    // are dropped. The colour is 0xRRGGBB.
    void Dot(double x, double y, uint32_t colour) {
        const auto ix = int32_t(std::lround(x)), iy = int32_t(std::lround(y));
        if (ix < 0 || iy < 0 || ix >= width || iy >= height) return;
        uint8_t* p = &rgb[(size_t(iy) * size_t(width) + size_t(ix)) * 3];
        p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
    }
    void Line(double x0, double y0, double x1, double y1, uint32_t colour) {
        // Two dots a pixel of length leave no gaps; at least one step keeps a zero-length line
        // from dividing by zero.
        const int32_t steps = std::max(1, int32_t(std::ceil(2 * std::hypot(x1 - x0, y1 - y0))));
        for (int32_t i = 0; i <= steps; ++i) Dot(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, colour);
    }
    void Ring(const Circle& c, uint32_t colour) {
        // The circumference is 2 pi r, so 4 pi r steps again put the dots half a pixel apart.
        const int32_t steps = std::max(16, int32_t(std::ceil(4 * std::numbers::pi * c.r)));
        for (int32_t i = 0; i < steps; ++i) {
            const double a = 2 * std::numbers::pi * i / steps;
            Dot(c.x + c.r * std::cos(a), c.y + c.r * std::sin(a), colour);
        }
    }
};

// Grey levels from the 1st to the 99.9th percentile of the frame.
std::vector<uint8_t> Stretched(const ImageView& image) {
    const size_t n = size_t(image.width) * size_t(image.height);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = SampleAt(image, i);
    std::vector<float> sorted = v;
    // The image must hold at least one pixel. With 1000 of them the levels are the sorted samples
    // 10 and 999; lo is read before the second selection reorders the buffer.
    std::nth_element(sorted.begin(), sorted.begin() + long(n / 100), sorted.end());
    const double lo = sorted[n / 100];
    std::nth_element(sorted.begin(), sorted.begin() + long(n * 999 / 1000), sorted.end());
    // The floor keeps a flat frame from dividing by zero; it comes out black.
    const double span = std::max(1e-12, sorted[n * 999 / 1000] - lo);
    std::vector<uint8_t> rgb(n * 3);
    for (size_t i = 0; i < n; ++i) std::fill_n(&rgb[i * 3], 3, uint8_t(std::clamp((v[i] - lo) / span, 0.0, 1.0) * 255 + 0.5));
    return rgb;
}

}  // namespace

std::vector<uint8_t> AnnotatedPng(const ImageView& image, const Result& r) {
    Canvas canvas{image.width, image.height, Stretched(image)};
    if (r.Found()) {
        canvas.Ring(r.outer, 0xFF0000);
        canvas.Ring(r.inner, 0x00FF00);
        const double tipX = r.outer.x + kArrowScale * r.offset.dx, tipY = r.outer.y + kArrowScale * r.offset.dy;
        canvas.Line(r.outer.x, r.outer.y, tipX, tipY, 0xFFFF00);
        if (r.offset.px > 0) {  // the arrowhead: two strokes 25 degrees either side of the shaft
            // The strokes run from the tip back toward the disc centre, at most 8 px long and
            // shorter for a small offset, so that the head does not swamp the shaft.
            const double back = std::atan2(-r.offset.dy, -r.offset.dx), head = std::min(8.0, kArrowScale * r.offset.px / 2);
            for (double side : {-1.0, 1.0})
                canvas.Line(tipX, tipY, tipX + head * std::cos(back + side * 0.44), tipY + head * std::sin(back + side * 0.44), 0xFFFF00);
        }
    }
    return WritePngRgb(canvas.rgb.data(), image.width, image.height);
}

}  // namespace rz::measure
