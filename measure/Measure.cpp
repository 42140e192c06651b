#include "measure/Measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/Background.h"
#include "measure/CircleFit.h"
#include "measure/Detect.h"
#include "measure/Fringes.h"
#include "measure/Rays.h"
#include "measure/Screw.h"
#include "measure/Smooth.h"

namespace rz::measure {

struct Measurer::Workspace {
    MeasureParams params;
    SkyBuffers sky;
    DetectBuffers detect;
    Region region;
    SmoothBuffers smooth;
    Edges edges;
    RayBuffers rays;
    FitBuffers fit;
    FringeBuffers fringes;
};

namespace {

// About one ray per few px of the disc's rim: closer rays would share the blur's noise. A multiple
// of 8, so rotated and mirrored frames keep the same rays.
int32_t RayCount(double radius, const MeasureParams& p) {
    const auto n = int32_t(std::ceil(2 * std::numbers::pi * radius / (8 * p.rimPerRay))) * 8;
    return std::clamp(n, p.firstRays, p.maxRays);
}

// The brightness-weighted centre of the star pixels: a first point inside the shadow. None when
// the blur left no pixel above the threshold (a star of single bright pixels, or one covered).
std::optional<Point> Centroid(const Region& region, double threshold) {
    double sx = 0, sy = 0, sw = 0;
    const auto t = float(threshold);
    for (int32_t y = 0; y < region.height; ++y) {
        const float* row = &region.values[size_t(y) * size_t(region.width)];
        float rowSum = 0, rowX = 0;  // per row in floats, without branches, so the loop runs on vectors
        for (int32_t x = 0; x < region.width; ++x) {
            const float w = row[x] > t ? row[x] : 0.0f;  // never an unknown value
            rowSum += w, rowX += w * float(x);
        }
        sx += rowX, sy += double(rowSum) * y, sw += rowSum;
    }
    if (!(sw > 0) || !std::isfinite(sx + sy + sw)) return std::nullopt;
    return Point{region.x0 + sx / sw, region.y0 + sy / sw};
}

// The centre of the dark pixels well inside the fitted disc: a point inside the shadow even when
// the shadow lies off the disc's centre. `noShadow` when there are too few, Covered when missing
// pixels hide much of where they were looked for.
Outcome<Point> DarkCentre(const Region& region, const Circle& disc, double threshold, Reason noShadow, const MeasureParams& p) {
    const double reach = p.hintReach * disc.r, cx = disc.x - region.x0, cy = disc.y - region.y0;
    auto inside = [&](int32_t x, double dy2) { return (x - cx) * (x - cx) + dy2 <= reach * reach; };
    int64_t sx = 0, sy = 0, n = 0, unknown = 0, all = 0;  // whole pixels: integer sums are exact and run on vectors
    const auto t = float(threshold);
    const int32_t ya = std::max(0, int32_t(cy - reach)), yb = std::min(region.height - 1, int32_t(cy + reach) + 1);
    for (int32_t y = ya; y <= yb; ++y) {
        const double dy2 = (y - cy) * (y - cy);
        if (dy2 > reach * reach) continue;
        // The row's run inside the circle, from its half-width, settled by the same test at both ends.
        const double half = std::sqrt(reach * reach - dy2);
        auto xa = int32_t(std::ceil(cx - half)), xb = int32_t(std::floor(cx + half));
        while (inside(xa - 1, dy2)) --xa;
        while (xa <= xb && !inside(xa, dy2)) ++xa;
        while (inside(xb + 1, dy2)) ++xb;
        while (xb >= xa && !inside(xb, dy2)) --xb;
        xa = std::max(xa, 0), xb = std::min(xb, region.width - 1);
        const float* row = &region.values[size_t(y) * size_t(region.width)];
        int32_t rowX = 0, rowN = 0, rowUnknown = 0;
        for (int32_t x = xa; x <= xb; ++x) {
            const bool dark = row[x] < t;
            rowX += dark ? x : 0, rowN += dark, rowUnknown += std::isnan(row[x]);
        }
        sx += rowX, sy += int64_t(rowN) * y, n += rowN, unknown += rowUnknown, all += std::max(0, xb - xa + 1);
    }
    if (double(n) < std::numbers::pi * p.minInnerRadius * p.minInnerRadius) return unknown * 4 >= all ? Reason::Covered : noShadow;
    return Point{region.x0 + double(sx) / double(n), region.y0 + double(sy) / double(n)};
}

// A fitted circle that leaves the region around the star came from edge points that were not edges.
bool InsideRegion(const Circle& c, const Region& region) {
    return c.x - c.r >= region.x0 - 2 && c.y - c.r >= region.y0 - 2 && c.x + c.r <= region.x0 + region.width + 1 &&
           c.y + c.r <= region.y0 + region.height + 1;
}

// Standard error of a fitted centre along either axis: edge points closer than the blur's noise
// correlation are not independent.
double CentreError(const Circle& c, const MeasureParams& p) {
    const double independent = std::clamp(2 * std::numbers::pi * c.r / p.independentEvery, 1.0, double(c.rays));
    return c.residual * std::sqrt(2 / independent);
}

Outcome<Annulus> FitEdges(const ImageView& image, Measurer::Workspace& w) {
    const MeasureParams& p = w.params;
    if (image.width < 0 || image.height < 0 || int64_t(image.width) * image.height > kMaxPixels) return Reason::ImageTooLarge;
    if (image.data == nullptr || image.width < p.minSide || image.height < p.minSide) return Reason::TooSmall;

    const int32_t band = std::clamp(std::min(image.width, image.height) / p.bandCells, 1, p.maxBand);
    const auto sky = MeasureBackground(image, {0, 0, image.width, image.height}, band, w.sky);
    if (!sky) return Reason::Covered;  // the whole border is missing
    const Outcome<Detection> star = DetectStar(image, *sky, p, w.detect);
    if (!star) return star.Why();
    const Bounds& s = star->bounds;
    const Bounds around{std::max(0, s.x0 - p.margin), std::max(0, s.y0 - p.margin), std::min(image.width, s.x1 + p.margin),
                        std::min(image.height, s.y1 + p.margin)};
    const double threshold = star->threshold;
    Region& region = w.region;
    SmoothRegion(image, *sky, around, threshold, p, region, w.smooth);
    Edges& edges = w.edges;
    // Rays that missing pixels left without an edge explain a failure when they are many.
    auto why = [&](Reason otherwise, int32_t rays) { return edges.unseen * 4 >= rays ? Reason::Covered : otherwise; };
    // A hole lost in a clipped frame is blamed on the clipping.
    const Reason noShadow = region.saturated > p.saturatedBeyond ? Reason::Saturated : Reason::NoShadow;

    // Rays end where nothing of the star can lie: beyond its bounds' circle and the margin.
    const double starX = (s.x0 + s.x1) / 2.0, starY = (s.y0 + s.y1) / 2.0, starR = std::max(s.Width(), s.Height()) / 2.0;
    const double longest = region.width + region.height;  // no ray inside the region is longer
    auto reach = [&](Point from) {
        return int32_t(std::min(longest, std::hypot(from.x - starX, from.y - starY) + starR + p.margin)) + 1;
    };
    const std::optional<Point> start = Centroid(region, threshold);
    if (!start) return region.anyMissing ? Reason::Covered : Reason::TooNoisy;
    CastRays(region, *start, p.firstRays, reach(*start), threshold, p.minBridge, EdgeKind::Outer, p, edges, w.rays);
    Outcome<Circle> outer = FitCircle(edges.outer, why(Reason::TooNoisy, p.firstRays), p, w.fit);
    if (outer && !InsideRegion(*outer, region)) outer = why(Reason::TooNoisy, p.firstRays);
    if (!outer) return outer.Why();
    if (outer->r < p.minOuterRadius) return Reason::TooSmall;
    const double bridge = std::max(p.minBridge, p.bridgeShare * outer->r);
    const Outcome<Point> hole = DarkCentre(region, *outer, edges.threshold, noShadow, p);
    if (!hole) return hole.Why();
    CastRays(region, *hole, p.firstRays, reach(*hole), threshold, bridge, EdgeKind::Inner, p, edges, w.rays);
    Outcome<Circle> inner = FitCircle(edges.inner, why(noShadow, p.firstRays), p, w.fit);
    if (inner && !InsideRegion(*inner, region)) inner = why(noShadow, p.firstRays);
    if (!inner) return inner.Why();

    // Again from the shadow's fitted centre, for both edges at once: from there every ray meets
    // each edge nearly square on, and a round edge's points lie on one circle from any centre.
    const int32_t rays = RayCount(std::max(s.Width(), s.Height()) / 2.0, p);
    CastRays(region, {inner->x, inner->y}, rays, reach({inner->x, inner->y}), threshold, bridge, EdgeKind::BothEdges, p, edges,
             w.rays);
    const Outcome<Circle> o = FitCircle(edges.outer, Reason::TooNoisy, p, w.fit);
    const Outcome<Circle> i = FitCircle(edges.inner, noShadow, p, w.fit);
    Annulus fitted{*outer, *inner};
    if (o && i && InsideRegion(*o, region) && InsideRegion(*i, region)) fitted = {*o, *i};

    const double length = std::hypot(fitted.inner.x - fitted.outer.x, fitted.inner.y - fitted.outer.y);
    if (fitted.inner.r < p.minInnerRadius) return Reason::TooSmall;
    if (fitted.inner.r > p.maxInnerShare * fitted.outer.r || length + fitted.inner.r > fitted.outer.r) return noShadow;
    // Too few rays gave an edge point: a ragged star. Edges left unplaced by choice do not count.
    if (fitted.outer.rays < (rays - edges.skipped[0]) * p.minRayShare || fitted.inner.rays < (rays - edges.skipped[1]) * p.minRayShare)
        return why(Reason::TooNoisy, rays);
    if (const auto refined = FitFringes(region, fitted, p, w.fringes)) return *refined;
    return fitted;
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

Measurer::Measurer(const MeasureParams& params) : work_(std::make_unique<Workspace>()) { work_->params = params; }
Measurer::~Measurer() = default;

Result Measurer::Measure(const ImageView& image, int32_t markerPosition) {
    const MeasureParams& p = work_->params;
    const Outcome<Annulus> circles = FitEdges(image, *work_);
    Result r;
    if (!circles) {
        r.reason = circles.Why();
        return r;
    }
    const Circle &outer = circles->outer, &inner = circles->inner;
    const double dx = inner.x - outer.x, dy = inner.y - outer.y, length = std::hypot(dx, dy);
    // Edges fitted to the pattern carry their own error; the threshold's circles theirs, from the residual.
    const double sigma = circles->fitted ? circles->sigma : std::hypot(CentreError(outer, p), CentreError(inner, p));
    if (!std::isfinite(sigma) || sigma > p.maxSigmaShare * outer.r) {
        r.reason = Reason::TooNoisy;
        return r;
    }
    const int32_t rays = RayCount(std::max(outer.r, inner.r), p);
    r.reason = Reason::None;
    r.outer = outer, r.inner = inner;
    r.offset = {dx, dy, length, 100 * length / outer.r, ClockHour(dx, dy)};
    r.screw = ScrewFor(dx, dy, markerPosition);
    r.sigma = sigma;
    r.fitted = circles->fitted;
    r.quality = std::clamp(double(std::min(outer.rays, inner.rays)) / rays * p.qualitySigma / (p.qualitySigma + sigma), 0.0, 1.0);
    return r;
}

Result Measure(const ImageView& image, int32_t markerPosition, const MeasureParams& params) {
    return Measurer(params).Measure(image, markerPosition);
}

}  // namespace rz::measure
