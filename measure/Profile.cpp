#include "measure/Profile.h"

#include <algorithm>
#include <cmath>

namespace rz::measure {

std::optional<Fall> OuterFall(std::span<const float> p, float t) {
    size_t i = p.size();
    while (i > 0 && !(p[i - 1] >= t)) --i;  // past dark and unknown samples
    if (i == 0) return std::nullopt;
    const size_t bright = i - 1;
    size_t dark = i;
    while (dark < p.size() && std::isnan(p[dark])) ++dark;
    if (dark == p.size()) return std::nullopt;
    return Fall{bright, dark};
}

std::optional<Fall> InnerFall(std::span<const float> p, float t, size_t from, size_t bridge) {
    size_t i = from;
    while (i > 0) {
        size_t j = i - 1;  // the next known sample inward
        while (j > 0 && std::isnan(p[j])) --j;
        if (std::isnan(p[j])) return std::nullopt;
        if (p[j] >= t) {
            i = j;
            continue;
        }
        size_t k = j;  // the dip's innermost sample
        while (k > 0 && !(p[k - 1] >= t)) --k;
        if (k == 0 || i - k >= bridge) return Fall{i, j};
        i = k - 1;  // bridged: on from the bright sample before the dip
    }
    return std::nullopt;
}

double Crossing(std::span<const float> p, const Fall& fall, double t) {
    const size_t i = std::min(fall.bright, fall.dark);
    const double a = p[i], b = p[i + 1];
    return double(i) + (a == b ? 0.5 : (a - t) / (a - b));
}

}  // namespace rz::measure
