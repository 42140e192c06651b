#include "measure/Drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/Samples.h"

namespace rz::measure {
namespace {

// The head's strokes lie 25 degrees either side of the shaft, and are at most this long, or half
// the arrow for a short one, so a small offset still shows as an arrow.
constexpr double kHeadAngle = 25 * std::numbers::pi / 180, kHeadLength = 8;

}  // namespace

Drawing DrawingOf(const Result& r) {
    Drawing d;
    if (!r.Found()) return d;
    d.circles = {{{r.outer.x, r.outer.y}, r.outer.r, kDiscColour}, {{r.inner.x, r.inner.y}, r.inner.r, kShadowColour}};
    const Point from{r.outer.x, r.outer.y}, tip{from.x + kArrowScale * r.offset.dx, from.y + kArrowScale * r.offset.dy};
    d.strokes.push_back({from, tip, kArrowColour});
    if (r.offset.px <= 0) return d;
    const double back = std::atan2(-r.offset.dy, -r.offset.dx), head = std::min(kHeadLength, kArrowScale * r.offset.px / 2);
    for (double side : {-1.0, 1.0})
        d.strokes.push_back({tip, {tip.x + head * std::cos(back + side * kHeadAngle), tip.y + head * std::sin(back + side * kHeadAngle)}, kArrowColour});
    return d;
}

uint8_t Levels::Grey(double value) const {
    const double span = std::max(1e-12, white - black);
    return uint8_t(std::clamp((value - black) / span, 0.0, 1.0) * 255 + 0.5);
}

Levels StretchLevels(const ImageView& image) {
    const size_t n = size_t(std::max(0, image.width)) * size_t(std::max(0, image.height));
    std::vector<float> v;
    v.reserve(image.data ? n : 0);
    for (size_t i = 0; image.data && i < n; ++i)
        if (!image.missing || !image.missing[i]) v.push_back(SampleAt(image, i));
    if (v.empty()) return {};
    const auto at = [&v](size_t k) {
        std::nth_element(v.begin(), v.begin() + long(k), v.end());
        return double(v[k]);
    };
    const double black = at(v.size() / 100);
    return {black, at(v.size() * 999 / 1000)};
}

}  // namespace rz::measure
