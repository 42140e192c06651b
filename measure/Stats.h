#pragma once
// Robust statistics of a set of samples. Each reorders the buffer it is given, so callers pass
// their own scratch copy.
#include <cstddef>
#include <span>

namespace rz::measure {

// Where the q-quantile (0..1) of `count` samples stands among them sorted, by the nearest-rank
// rule (count > 0).
size_t QuantileRank(size_t count, double q);
// The q-quantile (0..1) by the nearest-rank rule; 0 for no samples.
double Quantile(std::span<double> values, double q);
float Quantile(std::span<float> values, double q);
inline double Median(std::span<double> values) { return Quantile(values, 0.5); }

// One standard deviation of Gaussian noise from the median absolute deviation about `centre`.
double RobustSigma(std::span<double> values, double centre);

}  // namespace rz::measure
