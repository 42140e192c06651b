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

// A quantile far into a tail of many samples (the brightest blocks' level): one pass splits the
// samples at a pivot taken from a spread-out few, just short of the tail, and the selection runs
// only on the side the wanted rank falls on, which is exact whatever the pivot.
constexpr size_t kSampled = 256;

template <class T>
T QuantileOf(std::span<T> values, double q) {
    if (values.empty()) return 0;
    const size_t n = values.size(), rank = QuantileRank(n, q);
    if (n - rank <= kShortTail) return LargestOf<T>(values, n - rank);
    auto first = values.begin(), last = values.end();
    if (n >= 16 * kSampled && std::min(rank, n - rank) < n / 8) {
        T sampled[kSampled];
        for (size_t i = 0; i < kSampled; ++i) sampled[i] = values[i * n / kSampled];
        const size_t near = QuantileRank(kSampled, q), margin = kSampled / 32;
        const size_t at = rank > n / 2 ? near - std::min(near, margin) : std::min(kSampled - 1, near + margin);
        std::nth_element(sampled, sampled + at, sampled + kSampled);
        const T pivot = sampled[at];
        const auto split = std::partition(first, last, [pivot](T v) { return v < pivot; });
        if (size_t(split - first) <= rank) first = split;  // the wanted one is at or above the pivot
        else last = split;
    }
    const auto at = values.begin() + std::ptrdiff_t(rank);
    std::nth_element(first, at, last);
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
