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

// Each output sample as the whole kernel's sum, the taps known when compiled, so that the loop over
// a row runs on vectors of samples with the weights held in registers. The kernel is symmetric:
// each weight multiplies the sum of its two samples.
template <size_t Taps>
void PassOf(const float* k, const float* const* rows, float* dst, int32_t width, size_t taps) {
    const size_t n = Taps ? Taps : taps, half = n / 2;
    for (int32_t x = 0; x < width; ++x) {
        float sum = k[half] * rows[half][x];
        for (size_t t = 0; t < half; ++t) sum += k[t] * (rows[t][x] + rows[n - 1 - t][x]);
        dst[x] = sum;
    }
}

// dst[x] = sum over t of k[t] * rows[t][x].
void Pass(const std::vector<float>& k, const float* const* rows, float* dst, int32_t width) {
    if (k.size() == 9) return PassOf<9>(k.data(), rows, dst, width, 9);  // the default blur
    PassOf<0>(k.data(), rows, dst, width, k.size());
}

// The Gaussian of `src` into `dst` (which may be `src`): along rows, then along columns a whole row
// at a time (so memory is read in order); samples beyond the region repeat its edge.
void Blur(const float* src, float* dst, int32_t width, int32_t height, const std::vector<float>& k, SmoothBuffers& buffers) {
    auto& [kernel, across, padded, weights, rows] = buffers;
    const auto radius = int32_t(k.size() / 2);
    across.resize(size_t(width) * size_t(height));
    padded.resize(size_t(width + 2 * radius));
    rows.resize(k.size());
    for (size_t t = 0; t < k.size(); ++t) rows[t] = &padded[t];
    for (int32_t y = 0; y < height; ++y) {
        const float* row = src + size_t(y) * size_t(width);
        std::fill_n(padded.begin(), radius, row[0]);
        std::copy_n(row, width, padded.begin() + radius);
        std::fill_n(padded.begin() + radius + width, radius, row[width - 1]);
        Pass(k, rows.data(), &across[size_t(y) * size_t(width)], width);
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t t = -radius; t <= radius; ++t)
            rows[size_t(t + radius)] = &across[size_t(std::clamp(y + t, 0, height - 1)) * size_t(width)];
        Pass(k, rows.data(), dst + size_t(y) * size_t(width), width);
    }
}

}  // namespace

void SmoothRegion(const ImageView& image, const Background& background, const Bounds& bounds, double starThreshold,
                  const MeasureParams& params, Region& r, SmoothBuffers& buffers) {
    if (buffers.kernel.empty()) buffers.kernel = Kernel(params);
    const std::vector<float>& k = buffers.kernel;
    r.x0 = bounds.x0, r.y0 = bounds.y0, r.width = bounds.Width(), r.height = bounds.Height(), r.sky = background;
    const size_t n = size_t(r.width) * size_t(r.height);
    r.raw.resize(n);
    r.anyMissing = false;
    float highest = -INFINITY;
    for (int32_t y = bounds.y0; y < bounds.y1; ++y) {
        float* row = &r.raw[size_t(y - bounds.y0) * size_t(r.width)];
        const size_t start = size_t(y) * size_t(image.width) + size_t(bounds.x0);
        highest = std::max(highest, CopyRow(image, start, r.width, row));
        if (image.missing)
            for (int32_t i = 0; i < r.width; ++i)
                if (image.missing[start + size_t(i)]) row[i] = NAN, r.anyMissing = true;
    }
    if (r.anyMissing) {  // the highest value of the scene's pixels only (a max never takes a NaN)
        highest = -INFINITY;
        for (float v : r.raw) highest = std::max(highest, v);
    }
    int64_t star = 0, clipped = 0;
    const auto threshold = float(starThreshold);
    for (int32_t y = bounds.y0; y < bounds.y1; ++y) {
        float* row = &r.raw[size_t(y - bounds.y0) * size_t(r.width)];
        const auto left = float(background.At(bounds.x0, y)), step = float(background.slopeX);
        int32_t rowStar = 0, rowClipped = 0;  // 32-bit counts keep the loop on vectors
        for (int32_t i = 0; i < r.width; ++i) {
            const float v = row[i], above = v - (left + step * float(i));
            rowClipped += v == highest;
            row[i] = above;
            rowStar += above > threshold;
        }
        star += rowStar, clipped += rowClipped;
    }
    r.saturated = star > 0 ? std::min(1.0, double(clipped) / double(star)) : 0;

    r.values.resize(n);
    if (!r.anyMissing) {
        Blur(r.raw.data(), r.values.data(), r.width, r.height, k, buffers);
        return;
    }
    // Missing pixels weigh nothing; a blurred value that they would weigh in is not a value.
    buffers.weights.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const bool known = !std::isnan(r.raw[i]);
        buffers.weights[i] = known ? 1.0f : 0.0f;
        r.values[i] = known ? r.raw[i] : 0.0f;
    }
    Blur(r.values.data(), r.values.data(), r.width, r.height, k, buffers);
    Blur(buffers.weights.data(), buffers.weights.data(), r.width, r.height, k, buffers);
    for (size_t i = 0; i < n; ++i)
        r.values[i] = 1 - buffers.weights[i] <= params.maxMissingWeight ? r.values[i] / buffers.weights[i] : NAN;
}

}  // namespace rz::measure
