#include "measure/Drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/Samples.h"
#include "measure/Stats.h"

namespace rz::measure {
namespace {

// The head's strokes lie 25 degrees either side of the shaft, and are at most this long, or half
// the arrow for a short one, so a small offset still shows as an arrow.
constexpr double kHeadAngle = 25 * std::numbers::pi / 180, kHeadLength = 8;

// The quantiles of the frame shown as black and as white.
constexpr double kBlack = 0.01, kWhite = 0.999;

}  // namespace

void AddArrow(Drawing& d, ImagePoint from, ImagePoint tip, Rgb colour) {
    d.strokes.push_back({from, tip, colour});
    const double length = std::hypot(tip.x - from.x, tip.y - from.y);
    if (length <= 0) return;
    const double back = std::atan2(from.y - tip.y, from.x - tip.x), head = std::min(kHeadLength, length / 2);
    for (double side : {-1.0, 1.0})
        d.strokes.push_back({tip, {tip.x + head * std::cos(back + side * kHeadAngle), tip.y + head * std::sin(back + side * kHeadAngle)}, colour});
}

Drawing DrawingOf(const Result& r) {
    Drawing d;
    if (!r.Found()) return d;
    d.circles = {{{r.outer.x, r.outer.y}, r.outer.r, kDiscColour}, {{r.inner.x, r.inner.y}, r.inner.r, kShadowColour}};
    const ImagePoint from{r.outer.x, r.outer.y};
    AddArrow(d, from, {from.x + kArrowScale * r.offset.dx, from.y + kArrowScale * r.offset.dy}, kArrowColour);
    return d;
}

uint8_t Levels::Grey(double value) const {
    const double span = std::max(1e-12, white - black);
    return uint8_t(std::clamp((value - black) / span, 0.0, 1.0) * 255 + 0.5);
}

Levels StretchLevels(const ImageView& image) {
    // Frames too large to measure are not drawn either.
    if (!image.data || image.width <= 0 || image.height <= 0 || int64_t(image.width) * image.height > kMaxPixels)
        return {};
    const auto n = int32_t(int64_t(image.width) * image.height);
    const auto scene = [&image](int32_t i) { return !image.missing || !image.missing[i]; };
    if (image.sample == Sample::F32) {
        std::vector<float> v;
        v.reserve(size_t(n));
        ForEachSample(image, 0, n, [&](int32_t i, float value) {
            if (scene(i)) v.push_back(value);
        });
        if (v.empty()) return {};
        const double black = Quantile(v, kBlack);
        return {black, Quantile(v, kWhite)};
    }
    // Integer samples are ranked by counting them: one pass over the frame, whatever its size.
    std::vector<size_t> histogram(image.sample == Sample::U8 ? 256 : 65536);
    size_t count = 0;
    ForEachSample(image, 0, n, [&](int32_t i, float value) {
        if (scene(i)) ++histogram[size_t(value)], ++count;
    });
    if (count == 0) return {};
    Levels levels;
    size_t upTo = 0;
    bool blackFound = false;
    const size_t black = QuantileRank(count, kBlack), white = QuantileRank(count, kWhite);
    for (size_t v = 0; v < histogram.size(); ++v) {
        upTo += histogram[v];
        if (!blackFound && upTo > black) levels.black = double(v), blackFound = true;
        if (upTo > white) {
            levels.white = double(v);
            break;
        }
    }
    return levels;
}

}  // namespace rz::measure
