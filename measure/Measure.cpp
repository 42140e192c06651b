#include "measure/Measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/Background.h"
#include "measure/CircleFit.h"
#include "measure/Detect.h"
#include "measure/Rays.h"
#include "measure/Screw.h"
#include "measure/Smooth.h"

namespace rz::measure {
namespace {

constexpr int32_t kMinSide = 16;
constexpr double kMinOuterRadius = 8, kMinInnerRadius = 2;
constexpr double kMaxSigma = 1.0;        // px; a rougher result is no measurement
constexpr double kSaturatedBeyond = 0.3;  // share of clipped star pixels that explains a lost hole
constexpr int32_t kRefinements = 1;
constexpr int32_t kFirstRays = 64;  // enough for first circles, which the rays cast again refine

Result Fail(Reason reason) {
    Result r;
    r.reason = reason;
    return r;
}

// About one ray per 3 px of the disc's rim: closer rays would share the blur's noise.
int32_t RayCount(double radius) {
    const auto n = int32_t(std::ceil(2 * std::numbers::pi * radius / 24)) * 8;
    return std::clamp(n, kFirstRays, 512);
}

// The brightness-weighted centre of the star pixels: a first point inside the shadow.
Point Centroid(const Region& region, double threshold) {
    double sx = 0, sy = 0, sw = 0;
    for (int32_t y = 0; y < region.height; ++y)
        for (int32_t x = 0; x < region.width; ++x) {
            const double v = region.values[size_t(y) * size_t(region.width) + size_t(x)];
            if (v > threshold) sx += v * x, sy += v * y, sw += v;
        }
    return {region.x0 + sx / sw, region.y0 + sy / sw};
}

// The centre of the dark pixels well inside the fitted disc: a point inside the shadow even when
// the shadow lies off the disc's centre. False when there are too few.
bool DarkCentre(const Region& region, const Circle& disc, double threshold, Point& centre) {
    const double reach = 0.85 * disc.r;
    double sx = 0, sy = 0, n = 0;
    const auto ya = std::max(0, int32_t(disc.y - reach) - region.y0), yb = std::min(region.height - 1, int32_t(disc.y + reach) - region.y0 + 1);
    const auto xa = std::max(0, int32_t(disc.x - reach) - region.x0), xb = std::min(region.width - 1, int32_t(disc.x + reach) - region.x0 + 1);
    for (int32_t y = ya; y <= yb; ++y)
        for (int32_t x = xa; x <= xb; ++x) {
            const double fx = region.x0 + x - disc.x, fy = region.y0 + y - disc.y;
            if (fx * fx + fy * fy <= reach * reach && region.values[size_t(y) * size_t(region.width) + size_t(x)] < threshold)
                sx += region.x0 + x, sy += region.y0 + y, ++n;
        }
    if (n < std::numbers::pi * kMinInnerRadius * kMinInnerRadius) return false;
    centre = {sx / n, sy / n};
    return true;
}

// A fitted circle that leaves the region around the star came from edge points that were not edges.
bool InsideRegion(const Circle& c, const Region& region) {
    return c.rays > 0 && c.x - c.r >= region.x0 - 2 && c.y - c.r >= region.y0 - 2 &&
           c.x + c.r <= region.x0 + region.width + 1 && c.y + c.r <= region.y0 + region.height + 1;
}

// Standard error of a fitted centre: edge points one blur width apart are not independent.
double CentreError(const Circle& c) {
    const double independent = std::clamp(2 * std::numbers::pi * c.r / 3, 1.0, double(c.rays));
    return c.residual * std::sqrt(2 / independent);
}

}  // namespace

std::string_view ReasonText(Reason reason) {
    switch (reason) {
        case Reason::None: return "";
        case Reason::NoStar: return "no star";
        case Reason::TwoStars: return "two stars";
        case Reason::CutByEdge: return "star cut by the frame edge";
        case Reason::NoShadow: return "no shadow";
        case Reason::TooSmall: return "too small";
        case Reason::TooNoisy: return "too noisy";
        case Reason::Saturated: return "saturated beyond use";
        case Reason::ImageTooLarge: return "image too large";
        case Reason::Covered: return "star covered";
    }
    return "";
}

Result Measure(const ImageView& image, int32_t markerPosition) {
    if (image.width < 0 || image.height < 0 || int64_t(image.width) * image.height > kMaxPixels)
        return Fail(Reason::ImageTooLarge);
    if (image.data == nullptr || image.width < kMinSide || image.height < kMinSide) return Fail(Reason::TooSmall);

    const Background background = MeasureBackground(image, std::clamp(std::min(image.width, image.height) / 128, 1, 4));
    const Detection star = DetectStar(image, background);
    if (star.reason != Reason::None) return Fail(star.reason);

    const int32_t margin = 8;
    const Region region = SmoothRegion(image, background, std::max(0, star.x0 - margin), std::max(0, star.y0 - margin),
                                       std::min(image.width, star.x1 + margin), std::min(image.height, star.y1 + margin),
                                       star.threshold);
    const int32_t rays = RayCount(std::max(star.x1 - star.x0, star.y1 - star.y0) / 2.0);
    // A hole lost in a clipped frame is blamed on the clipping.
    const Reason noShadow = region.saturated > kSaturatedBeyond ? Reason::Saturated : Reason::NoShadow;

    const Point start = Centroid(region, star.threshold);
    Edges edges = CastRays(region, start.x, start.y, kFirstRays, star.threshold, 3);
    Circle outer = FitCircle(edges.outer), inner;
    if (!InsideRegion(outer, region)) return Fail(Reason::TooNoisy);
    if (outer.r < kMinOuterRadius) return Fail(Reason::TooSmall);
    const double bridge = std::max(3.0, 0.1 * outer.r);
    Point hole;
    if (!DarkCentre(region, outer, edges.threshold, hole)) return Fail(noShadow);
    inner = FitCircle(CastRays(region, hole.x, hole.y, kFirstRays, star.threshold, bridge).inner);
    if (!InsideRegion(inner, region)) return Fail(noShadow);

    // Again from the fitted centres: rays then meet each edge square on.
    for (int32_t pass = 0; pass < kRefinements; ++pass) {
        const Circle o = FitCircle(CastRays(region, outer.x, outer.y, rays, star.threshold, bridge).outer);
        const Circle i = FitCircle(CastRays(region, inner.x, inner.y, rays, star.threshold, bridge).inner);
        if (!InsideRegion(o, region) || !InsideRegion(i, region)) break;
        outer = o, inner = i;
    }

    const double dx = inner.x - outer.x, dy = inner.y - outer.y, length = std::hypot(dx, dy);
    if (inner.r < kMinInnerRadius) return Fail(Reason::TooSmall);
    if (inner.r > 0.95 * outer.r || length + inner.r > outer.r) return Fail(noShadow);
    const double sigma = std::hypot(CentreError(outer), CentreError(inner));
    if (!std::isfinite(sigma) || sigma > kMaxSigma || std::min(outer.rays, inner.rays) < rays / 4)
        return Fail(Reason::TooNoisy);

    Result r;
    r.reason = Reason::None;
    r.outer = outer, r.inner = inner;
    r.offset = {dx, dy, length, 100 * length / outer.r, ClockHour(dx, dy)};
    r.screw = ScrewFor(dx, dy, markerPosition);
    r.sigma = sigma;
    r.quality = std::clamp(double(std::min(outer.rays, inner.rays)) / rays * 0.3 / (0.3 + sigma), 0.0, 1.0);
    return r;
}

struct Measurer::Workspace {};

Measurer::Measurer() : work_(std::make_unique<Workspace>()) {}
Measurer::~Measurer() = default;

Result Measurer::Measure(const ImageView& image, int32_t markerPosition) { return measure::Measure(image, markerPosition); }

}  // namespace rz::measure
