#include "measure/Smooth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "measure/Samples.h"

namespace rz::measure {
namespace {

constexpr double kSigma = 1.5;
constexpr int32_t kRadius = 4;

const std::array<float, 2 * kRadius + 1>& Kernel() {
    static const auto kernel = [] {
        std::array<float, 2 * kRadius + 1> k{};
        double sum = 0;
        for (int32_t i = -kRadius; i <= kRadius; ++i) sum += k[size_t(i + kRadius)] = float(std::exp(-i * i / (2 * kSigma * kSigma)));
        for (float& v : k) v = float(v / sum);
        return k;
    }();
    return kernel;
}

// The Gaussian along rows, then along columns a whole row at a time (so memory is read in
// order); samples beyond the region repeat its edge.
void Blur(std::vector<float>& values, int32_t width, int32_t height) {
    const auto& k = Kernel();
    std::vector<float> across(values.size()), padded(size_t(width + 2 * kRadius));
    for (int32_t y = 0; y < height; ++y) {
        const float* src = &values[size_t(y) * size_t(width)];
        for (int32_t i = -kRadius; i < width + kRadius; ++i) padded[size_t(i + kRadius)] = src[std::clamp(i, 0, width - 1)];
        float* dst = &across[size_t(y) * size_t(width)];
        for (int32_t x = 0; x < width; ++x) {
            float sum = 0;
            for (int32_t t = 0; t <= 2 * kRadius; ++t) sum += k[size_t(t)] * padded[size_t(x + t)];
            dst[x] = sum;
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        float* dst = &values[size_t(y) * size_t(width)];
        std::fill(dst, dst + width, 0.0f);
        for (int32_t t = -kRadius; t <= kRadius; ++t) {
            const float* src = &across[size_t(std::clamp(y + t, 0, height - 1)) * size_t(width)];
            const float weight = k[size_t(t + kRadius)];
            for (int32_t x = 0; x < width; ++x) dst[x] += weight * src[x];
        }
    }
}

}  // namespace

Region SmoothRegion(const ImageView& image, const Background& background, int32_t x0, int32_t y0, int32_t x1,
                    int32_t y1, double starThreshold) {
    Region r;
    r.x0 = x0, r.y0 = y0, r.width = x1 - x0, r.height = y1 - y0;
    r.values.resize(size_t(r.width) * size_t(r.height));
    float highest = -INFINITY;
    for (int32_t y = y0; y < y1; ++y) {
        float* row = &r.values[size_t(y - y0) * size_t(r.width)];
        ForEachSample(image, size_t(y) * size_t(image.width) + size_t(x0), r.width, [&](int32_t i, float v) {
            highest = std::max(highest, v);
            row[i] = v;
        });
    }
    size_t star = 0, clipped = 0;
    for (int32_t y = y0; y < y1; ++y) {
        float* row = &r.values[size_t(y - y0) * size_t(r.width)];
        const double left = background.At(x0, y), step = background.slopeX;
        for (int32_t i = 0; i < r.width; ++i) {
            clipped += row[i] == highest;
            row[i] = float(row[i] - (left + step * i));
            star += row[i] > starThreshold;
        }
    }
    r.saturated = star > 0 ? std::min(1.0, double(clipped) / double(star)) : 0;
    Blur(r.values, r.width, r.height);
    return r;
}

}  // namespace rz::measure
