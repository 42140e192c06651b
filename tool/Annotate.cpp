/*
 * Draws a measurement over its frame: the samples become a grey RGB buffer, the circles and
 * strokes derived from the result are plotted into it dot by dot, and the buffer is encoded as
 * PNG. Circles go first, so strokes cover them where they cross.
 */
#include "tool/Annotate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/Drawing.h"
#include "measure/Samples.h"
#include "stb/PngWrite.h"

namespace rz::measure {
namespace {

// Pixels lie row by row, three bytes each, so rgb must hold width * height * 3 bytes.
struct Canvas {
    int32_t width, height;
    std::vector<uint8_t> rgb;

    void Dot(double x, double y, Rgb colour) {
        const auto ix = int32_t(std::lround(x)), iy = int32_t(std::lround(y));
        // Dots outside the frame are dropped, so a circle may reach past the edge.
        if (ix < 0 || iy < 0 || ix >= width || iy >= height) return;
        uint8_t* p = &rgb[(size_t(iy) * size_t(width) + size_t(ix)) * 3];
        p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
    }
    // Dots half a pixel apart, so that no pixel along the way is missed.
    void Line(const Stroke& s) {
        const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
        // At least one step, or a stroke of no length would divide by zero. A stroke of 3 by 4
        // pixels is 5 long: 10 steps, 11 dots.
        const int32_t steps = std::max(1, int32_t(std::ceil(2 * std::hypot(dx, dy))));
        for (int32_t i = 0; i <= steps; ++i) Dot(s.from.x + dx * i / steps, s.from.y + dy * i / steps, s.colour);
    }
    void Ring(const DrawnCircle& c) {
        // Two dots per pixel of circumference: r = 100 gives 1257 steps.
        const int32_t steps = std::max(16, int32_t(std::ceil(4 * std::numbers::pi * c.r)));
        for (int32_t i = 0; i < steps; ++i) {
            const double a = 2 * std::numbers::pi * i / steps;
            Dot(c.centre.x + c.r * std::cos(a), c.centre.y + c.r * std::sin(a), c.colour);
        }
    }
};

// The frame in grey, stretched as every picture of a result is.
std::vector<uint8_t> Stretched(const ImageView& image) {
    const Levels levels = StretchLevels(image);
    const size_t n = size_t(image.width) * size_t(image.height);
    std::vector<uint8_t> rgb(n * 3);
    for (size_t i = 0; i < n; ++i) std::fill_n(&rgb[i * 3], 3, levels.Grey(SampleAt(image, i)));
    return rgb;
}

}  // namespace

std::vector<uint8_t> AnnotatedPng(const ImageView& image, const Result& r) {
    Canvas canvas{image.width, image.height, Stretched(image)};
    const Drawing drawing = DrawingOf(r);
    for (const DrawnCircle& c : drawing.circles) canvas.Ring(c);
    for (const Stroke& s : drawing.strokes) canvas.Line(s);
    return WritePngRgb(canvas.rgb.data(), image.width, image.height);
}

}  // namespace rz::measure
