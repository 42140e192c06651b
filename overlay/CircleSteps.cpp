/*
 * Multiplies in 64 bits, so an overflow shows before the division by 100.
 */
#include "CircleSteps.h"

#include <limits>

std::optional<int32_t> Scaled(int32_t dimension, int32_t factor) {
    const int64_t product = int64_t(dimension) * factor;
    if (product > std::numeric_limits<int32_t>::max() || product < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    // Drops the fraction: 99 * 105 / 100 gives 103.
    return int32_t(product) / 100;
}
