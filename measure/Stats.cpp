#include "measure/Stats.h"

#include <algorithm>
#include <cmath>

namespace rz::measure {

size_t QuantileRank(size_t count, double q) { return size_t(std::clamp(q, 0.0, 1.0) * double(count - 1) + 0.5); }

namespace {

// A high quantile of a few samples (each ray's bright level) is the m-th largest for a small m:
// keeping the m largest seen, in order, costs a comparison for most samples instead of a selection.
constexpr size_t kShortTail = 32;

template <class T>
T LargestOf(std::span<const T> values, size_t m) {
    T top[kShortTail];  // descending
    size_t kept = 0;
    for (const T v : values) {
        if (kept == m && !(v > top[m - 1])) continue;
        size_t i = kept < m ? kept++ : m - 1;
        for (; i > 0 && top[i - 1] < v; --i) top[i] = top[i - 1];
        top[i] = v;
    }
    return top[m - 1];
}

template <class T>
T QuantileOf(std::span<T> values, double q) {
    if (values.empty()) return 0;
    const size_t rank = QuantileRank(values.size(), q);
    if (values.size() - rank <= kShortTail) return LargestOf<T>(values, values.size() - rank);
    const auto at = values.begin() + std::ptrdiff_t(rank);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

double Quantile(std::span<double> values, double q) { return QuantileOf(values, q); }
float Quantile(std::span<float> values, double q) { return QuantileOf(values, q); }

double RobustSigma(std::span<double> values, double centre) {
    for (double& v : values) v = std::abs(v - centre);
    // The median absolute deviation of a Gaussian is 0.6745 of its sigma.
    return 1.4826 * Median(values);
}

}  // namespace rz::measure
