#pragma once
// Size arithmetic of the circles: d * factor div 100 in signed 32-bit arithmetic.
#include <cstdint>
#include <optional>

// The scaled dimension, or nothing when the product would not fit in 32 bits. The outer circle
// has no upper size limit, so a step that would wrap is refused instead.
std::optional<int32_t> Scaled(int32_t dimension, int32_t factor);

constexpr int32_t kGrowFactor = 105;
constexpr int32_t kShrinkFactor = 95;
