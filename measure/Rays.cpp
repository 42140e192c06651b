#include "measure/Rays.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rz::measure {
namespace {

constexpr double kStep = 1.0;  // px between samples along a ray: a third of the blurred edge

// Radius where the profile crosses t between samples i and i + 1.
double Crossing(const std::vector<float>& v, size_t i, double t) {
    const double a = v[i], b = v[i + 1];
    return (double(i) + (a == b ? 0.5 : (a - t) / (a - b))) * kStep;
}

}  // namespace

Edges CastRays(const Region& region, double cx, double cy, int32_t rays, double starThreshold, double bridge) {
    Edges edges;
    std::vector<float> profile, bright;
    std::vector<double> thresholds;
    const auto bridgeSamples = size_t(bridge / kStep);
    for (int32_t k = 0; k < rays; ++k) {
        const double angle = 2 * std::numbers::pi * k / rays, ux = std::cos(angle), uy = std::sin(angle);
        profile.clear(), bright.clear();
        float v;
        while (region.At(cx + ux * kStep * double(profile.size()), cy + uy * kStep * double(profile.size()), v)) {
            profile.push_back(v);
            if (v > starThreshold) bright.push_back(v);
        }
        if (bright.size() < 3 || profile.size() < 3) continue;
        auto high = bright.begin() + long(bright.size() * 9 / 10);
        std::nth_element(bright.begin(), high, bright.end());
        const double t = *high / 2;
        thresholds.push_back(t);

        // Outer edge: the last sample at or above t, with a sample below it further out.
        size_t i = profile.size() - 1;
        while (i > 0 && profile[i] < t) --i;
        if (i == profile.size() - 1 || profile[i] < t) continue;
        const double outer = Crossing(profile, i, t);
        edges.outer.push_back({cx + ux * outer, cy + uy * outer});

        // Inner edge: walk inward to the first dip longer than a fringe.
        while (i > 0) {
            size_t j = i;  // profile[i] >= t; profile[j] < t for j in the dip
            while (j > 0 && profile[j - 1] < t) --j;
            if (j == i) {
                --i;
                continue;
            }
            if (j == 0 || i - j >= bridgeSamples) {
                const double inner = Crossing(profile, i - 1, t);
                edges.inner.push_back({cx + ux * inner, cy + uy * inner});
                break;
            }
            i = j - 1;  // bridged: continue from the bright sample before the dip
        }
    }
    if (!thresholds.empty()) {
        auto mid = thresholds.begin() + long(thresholds.size() / 2);
        std::nth_element(thresholds.begin(), mid, thresholds.end());
        edges.threshold = *mid;
    }
    return edges;
}

}  // namespace rz::measure
