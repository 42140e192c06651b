#include "measure/Stats.h"

#include <algorithm>
#include <cmath>

namespace rz::measure {

size_t QuantileRank(size_t count, double q) { return size_t(std::clamp(q, 0.0, 1.0) * double(count - 1) + 0.5); }

namespace {

template <class T>
T QuantileOf(std::span<T> values, double q) {
    if (values.empty()) return 0;
    const auto at = values.begin() + std::ptrdiff_t(QuantileRank(values.size(), q));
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
