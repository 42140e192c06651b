#pragma once
// Reading one sample of any supported kind as a finite float.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "measure/Measure.h"

namespace rz::measure {

// Non-finite samples (blank pixels of a float frame) read as 0, and huge ones are capped, so that
// sums over a frame stay finite.
inline float SampleAt(const ImageView& image, size_t index) {
    switch (image.sample) {
        case Sample::U8: return static_cast<const uint8_t*>(image.data)[index];
        case Sample::U16: return static_cast<const uint16_t*>(image.data)[index];
        case Sample::F32: break;
    }
    const float v = static_cast<const float*>(image.data)[index];
    if (!std::isfinite(v)) return 0;
    return std::fmax(-1e30f, std::fmin(1e30f, v));
}

// Calls f(i, value) for `count` samples from `start`, choosing the sample kind once per run.
template <class F>
void ForEachSample(const ImageView& image, size_t start, int32_t count, F f) {
    switch (image.sample) {
        case Sample::U8: {
            const uint8_t* p = static_cast<const uint8_t*>(image.data) + start;
            for (int32_t i = 0; i < count; ++i) f(i, float(p[i]));
            return;
        }
        case Sample::U16: {
            const uint16_t* p = static_cast<const uint16_t*>(image.data) + start;
            for (int32_t i = 0; i < count; ++i) f(i, float(p[i]));
            return;
        }
        case Sample::F32:
            for (int32_t i = 0; i < count; ++i) f(i, SampleAt(image, start + size_t(i)));
            return;
    }
}

// Copies `count` samples from `start` as floats and gives the highest; per sample kind, so that the
// integer kinds run on vectors.
inline float CopyRow(const ImageView& image, size_t start, int32_t count, float* out) {
    auto copy = [&](const auto* p) {
        auto top = p[0];
        for (int32_t i = 0; i < count; ++i) out[i] = float(p[i]), top = std::max(top, p[i]);
        return float(top);
    };
    switch (image.sample) {
        case Sample::U8: return copy(static_cast<const uint8_t*>(image.data) + start);
        case Sample::U16: return copy(static_cast<const uint16_t*>(image.data) + start);
        case Sample::F32: break;
    }
    float top = -INFINITY;
    for (int32_t i = 0; i < count; ++i) out[i] = SampleAt(image, start + size_t(i)), top = std::max(top, out[i]);
    return top;
}

}  // namespace rz::measure
