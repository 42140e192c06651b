#include "measure/Smooth.h"

#include <algorithm>
#include <cmath>

#include "measure/Samples.h"

namespace rz::measure {
namespace {

std::vector<float> Kernel(const MeasureParams& params) {
    std::vector<float> k(size_t(2 * params.blurRadius + 1));
    double sum = 0;
    for (int32_t i = -params.blurRadius; i <= params.blurRadius; ++i)
        sum += k[size_t(i + params.blurRadius)] = float(std::exp(-i * i / (2 * params.blurSigma * params.blurSigma)));
    for (float& v : k) v = float(v / sum);
    return k;
}

// The Gaussian along rows, then along columns a whole row at a time, each tap over a whole row so
// that the loops run in memory order; samples beyond the region repeat its edge.
void Blur(std::vector<float>& values, int32_t width, int32_t height, const std::vector<float>& k,
          std::vector<float>& across, std::vector<float>& padded) {
    const auto radius = int32_t(k.size() / 2);
    across.resize(values.size());
    padded.resize(size_t(width + 2 * radius));
    for (int32_t y = 0; y < height; ++y) {
        const float* src = &values[size_t(y) * size_t(width)];
        for (int32_t i = -radius; i < width + radius; ++i) padded[size_t(i + radius)] = src[std::clamp(i, 0, width - 1)];
        float* dst = &across[size_t(y) * size_t(width)];
        std::fill(dst, dst + width, 0.0f);
        for (size_t t = 0; t < k.size(); ++t) {
            const float weight = k[t], *from = &padded[t];
            for (int32_t x = 0; x < width; ++x) dst[x] += weight * from[x];
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        float* dst = &values[size_t(y) * size_t(width)];
        std::fill(dst, dst + width, 0.0f);
        for (int32_t t = -radius; t <= radius; ++t) {
            const float* src = &across[size_t(std::clamp(y + t, 0, height - 1)) * size_t(width)];
            const float weight = k[size_t(t + radius)];
            for (int32_t x = 0; x < width; ++x) dst[x] += weight * src[x];
        }
    }
}

}  // namespace

void SmoothRegion(const ImageView& image, const Background& background, const Bounds& bounds, double starThreshold,
                  const MeasureParams& params, Region& r, SmoothBuffers& buffers) {
    if (buffers.kernel.empty()) buffers.kernel = Kernel(params);
    const std::vector<float>& k = buffers.kernel;
    r.x0 = bounds.x0, r.y0 = bounds.y0, r.width = bounds.Width(), r.height = bounds.Height();
    const size_t n = size_t(r.width) * size_t(r.height);
    r.raw.resize(n);
    r.anyMissing = false;
    float highest = -INFINITY;
    for (int32_t y = bounds.y0; y < bounds.y1; ++y) {
        float* row = &r.raw[size_t(y - bounds.y0) * size_t(r.width)];
        const size_t start = size_t(y) * size_t(image.width) + size_t(bounds.x0);
        ForEachSample(image, start, r.width, [&](int32_t i, float v) { row[i] = v; });
        if (image.missing)
            for (int32_t i = 0; i < r.width; ++i)
                if (image.missing[start + size_t(i)]) row[i] = NAN, r.anyMissing = true;
        for (int32_t i = 0; i < r.width; ++i) highest = std::max(highest, row[i]);  // NaN never wins
    }
    size_t star = 0, clipped = 0;
    for (int32_t y = bounds.y0; y < bounds.y1; ++y) {
        float* row = &r.raw[size_t(y - bounds.y0) * size_t(r.width)];
        const double left = background.At(bounds.x0, y), step = background.slopeX;
        for (int32_t i = 0; i < r.width; ++i) {
            clipped += row[i] == highest;
            row[i] = float(row[i] - (left + step * i));
            star += row[i] > starThreshold;
        }
    }
    r.saturated = star > 0 ? std::min(1.0, double(clipped) / double(star)) : 0;

    r.values = r.raw;
    if (!r.anyMissing) {
        Blur(r.values, r.width, r.height, k, buffers.across, buffers.padded);
        return;
    }
    // Missing pixels weigh nothing; a blurred value that they would weigh in is not a value.
    buffers.weights.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const bool known = !std::isnan(r.values[i]);
        buffers.weights[i] = known ? 1.0f : 0.0f;
        if (!known) r.values[i] = 0;
    }
    Blur(r.values, r.width, r.height, k, buffers.across, buffers.padded);
    Blur(buffers.weights, r.width, r.height, k, buffers.across, buffers.padded);
    for (size_t i = 0; i < n; ++i)
        r.values[i] = 1 - buffers.weights[i] <= params.maxMissingWeight ? r.values[i] / buffers.weights[i] : NAN;
}

}  // namespace rz::measure
