#include "measure/Rays.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/Profile.h"
#include "measure/Stats.h"

namespace rz::measure {
namespace {

// The raw samples along a ray around a hidden fall, `window` px beyond it on each side: places in
// px from the ray's start, and values; unknown ones left out. The widest run of unknown ones, px.
double RawAround(const Region& region, Point from, double ux, double uy, const Fall& fall, double window,
                 std::vector<double>& r, std::vector<double>& v) {
    r.clear(), v.clear();
    const double a = double(std::min(fall.bright, fall.dark)) - window, b = double(std::max(fall.bright, fall.dark)) + window;
    double gap = 0, lastKnown = NAN;
    for (double at = std::max(0.0, std::ceil(a)); at <= b; at += 1) {
        float value;
        if (!region.At(region.raw, from.x + ux * at, from.y + uy * at, value)) break;
        if (std::isnan(value)) continue;
        if (!std::isnan(lastKnown)) gap = std::max(gap, at - lastKnown - 1);
        lastKnown = at;
        r.push_back(at), v.push_back(value);
    }
    return gap;
}

}  // namespace

void CastRays(const Region& region, Point from, int32_t rays, double starThreshold, double bridge,
              const MeasureParams& params, Edges& edges, RayBuffers& buffers) {
    edges.outer.clear(), edges.inner.clear(), edges.unseen = 0;
    auto& [profile, bright, thresholds, r, v, widths, hidden] = buffers;
    thresholds.clear(), hidden.clear();
    const auto bridgeSamples = size_t(bridge);
    for (int32_t k = 0; k < rays; ++k) {
        const double angle = 2 * std::numbers::pi * k / rays, ux = std::cos(angle), uy = std::sin(angle);
        profile.clear(), bright.clear();
        float value;
        bool unknown = false;
        while (region.At(from.x + ux * double(profile.size()), from.y + uy * double(profile.size()), value)) {
            profile.push_back(value);
            if (value > starThreshold) bright.push_back(value);
            unknown |= std::isnan(value);
        }
        if (bright.size() < 3 || profile.size() < 3) continue;
        const float t = Quantile(std::span(bright), params.brightLevel) / 2;
        thresholds.push_back(t);

        const std::optional<Fall> outer = OuterFall(profile, t);
        const std::optional<Fall> inner = outer ? InnerFall(profile, t, outer->bright, bridgeSamples) : std::nullopt;
        edges.unseen += unknown && !outer;
        edges.unseen += unknown && outer && !inner;
        for (const auto& [fall, isInner] : {std::pair{outer, false}, std::pair{inner, true}}) {
            if (!fall) continue;
            if (!fall->Seen()) {
                hidden.push_back({ux, uy, t, *fall, isInner});
                continue;
            }
            const double at = Crossing(profile, *fall, t);
            (isInner ? edges.inner : edges.outer).push_back({from.x + ux * at, from.y + uy * at});
        }
    }
    if (!thresholds.empty()) edges.threshold = Quantile(std::span(thresholds), 0.5);
    if (hidden.empty()) return;

    // Hidden edges: first each step's width fitted too, then every step again with the median width
    // of its kind, which one ray's few samples would set poorly.
    for (const bool inner : {false, true}) {
        widths.clear();
        for (const auto& h : hidden) {
            if (h.inner != inner) continue;
            RawAround(region, from, h.ux, h.uy, h.fall, params.stepWindow, r, v);
            if (const auto step = FitStep(r, v, inner, (h.fall.bright + h.fall.dark) / 2.0, std::nullopt)) widths.push_back(step->width);
        }
        const double width = widths.empty() ? params.blurSigma : Median(widths);
        for (const auto& h : hidden) {
            if (h.inner != inner) continue;
            const double gap = RawAround(region, from, h.ux, h.uy, h.fall, params.stepWindow, r, v);
            const auto step = gap <= params.maxGapWidths * std::hypot(width, params.blurSigma)
                                  ? FitStep(r, v, inner, (h.fall.bright + h.fall.dark) / 2.0, width)
                                  : std::nullopt;
            const auto at = step ? StepCrossing(*step, inner, params.blurSigma, h.threshold) : std::nullopt;
            if (!at) {
                ++edges.unseen;
                continue;
            }
            (inner ? edges.inner : edges.outer).push_back({from.x + h.ux * *at, from.y + h.uy * *at});
        }
    }
}

}  // namespace rz::measure
