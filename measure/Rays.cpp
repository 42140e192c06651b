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

void CastRays(const Region& region, Point from, int32_t rays, int32_t reach, double starThreshold, double bridge,
              EdgeKind want, const MeasureParams& params, Edges& edges, RayBuffers& buffers) {
    edges.outer.clear(), edges.inner.clear(), edges.unseen = 0, edges.skipped[0] = edges.skipped[1] = 0;
    auto& [profile, bright, thresholds, r, v, widths, hidden] = buffers;
    thresholds.clear(), hidden.clear();
    const auto bridgeSamples = size_t(bridge);
    for (int32_t k = 0; k < rays; ++k) {
        const double angle = 2 * std::numbers::pi * k / rays, ux = std::cos(angle), uy = std::sin(angle);
        profile.clear(), bright.clear();
        bool unknown = false;
        const int32_t samples = std::min(region.SamplesAlong(from.x, from.y, ux, uy), reach);
        double fx = from.x - region.x0, fy = from.y - region.y0;
        for (int32_t i = 0; i < samples; ++i, fx += ux, fy += uy) {
            const float value = region.Inside(region.values, fx, fy);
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
            if (!fall || !(want & (isInner ? EdgeKind::Inner : EdgeKind::Outer))) continue;
            if (!fall->Seen()) {
                hidden.push_back({ux, uy, t, *fall, isInner});
                continue;
            }
            const double at = Crossing(profile, *fall, t);
            (isInner ? edges.inner : edges.outer).push_back({from.x + ux * at, from.y + uy * at});
        }
    }
    if (!thresholds.empty()) edges.threshold = Quantile(std::span(thresholds), 0.5);

    // Hidden edges: a few steps with their width fitted too give the median width of their kind,
    // which one ray's few samples set poorly; then the steps with that width held. Every ray is
    // fitted while the hidden ones are few; beyond that, evenly chosen ones, since edge points
    // closer than the blur's noise correlation add little.
    for (const EdgeKind kind : {EdgeKind::Outer, EdgeKind::Inner}) {
        if (!(want & kind)) continue;
        const bool inner = kind == EdgeKind::Inner;
        const auto count = size_t(std::count_if(hidden.begin(), hidden.end(), [&](const auto& h) { return h.inner == inner; }));
        if (count == 0) continue;
        // Calls f for at most `most` of them, evenly spread; gives how many it left.
        auto each = [&](size_t most, auto f) {
            const size_t every = (count + most - 1) / most;
            size_t seen = 0, left = 0;
            for (const auto& h : hidden) {
                if (h.inner != inner) continue;
                if (seen++ % every == 0) f(h);
                else ++left;
            }
            return int32_t(left);
        };
        widths.clear();
        each(size_t(params.widthSamples), [&](const auto& h) {
            RawAround(region, from, h.ux, h.uy, h.fall, params.stepWindow, r, v);
            if (const auto step = FitStep(r, v, inner, (h.fall.bright + h.fall.dark) / 2.0, std::nullopt)) widths.push_back(step->width);
        });
        const double width = widths.empty() ? params.blurSigma : Median(widths);
        edges.skipped[inner] = each(size_t(std::max(1.0, params.hiddenShare * rays)), [&](const auto& h) {
            const double gap = RawAround(region, from, h.ux, h.uy, h.fall, params.stepWindow, r, v);
            const auto step = gap <= params.maxGapWidths * std::hypot(width, params.blurSigma)
                                  ? FitStep(r, v, inner, (h.fall.bright + h.fall.dark) / 2.0, width)
                                  : std::nullopt;
            const auto at = step ? StepCrossing(*step, inner, params.blurSigma, h.threshold) : std::nullopt;
            if (at) (inner ? edges.inner : edges.outer).push_back({from.x + h.ux * *at, from.y + h.uy * *at});
            else ++edges.unseen;
        });
    }
}

}  // namespace rz::measure
