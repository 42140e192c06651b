#pragma once
// The part of the frame around the star, less its background, as it is and lightly blurred, so that
// one noisy pixel cannot make an edge; the blur moves a round edge's centre not at all. Missing
// pixels are NaN, and so is every blurred value that missing pixels weigh in.
#include <algorithm>
#include <vector>

#include "measure/Background.h"
#include "measure/Image.h"
#include "measure/Params.h"

namespace rz::measure {

struct Region {
    int32_t x0 = 0, y0 = 0, width = 0, height = 0;  // in the frame
    std::vector<float> raw;     // row by row, background taken off
    Background sky;             // that background, for the frame's own values
    std::vector<float> values;  // the same blurred
    double saturated = 0;       // share of the star's pixels at the frame's highest value, 0..1
    bool anyMissing = false;

    // Bilinear value of `plane` (raw or values) at frame coordinates, NaN where a missing pixel
    // weighs in; false outside the region. Inline: rays call it for every sample.
    bool At(const std::vector<float>& plane, double x, double y, float& value) const {
        const double fx = x - x0, fy = y - y0;
        if (!(fx >= 0 && fy >= 0 && fx <= width - 1.000001 && fy <= height - 1.000001)) return false;
        value = Inside(plane, fx, fy);
        return true;
    }

    // How many samples a step apart from (x, y) along (ux, uy) lie inside, the first included.
    int32_t SamplesAlong(double x, double y, double ux, double uy) const {
        const double fx = x - x0, fy = y - y0, w = width - 1.000001, h = height - 1.000001;
        if (!(fx >= 0 && fy >= 0 && fx <= w && fy <= h)) return 0;
        double reach = 1e9;  // to the first side the ray leaves by
        if (ux > 0) reach = std::min(reach, (w - fx) / ux);
        if (ux < 0) reach = std::min(reach, -fx / ux);
        if (uy > 0) reach = std::min(reach, (h - fy) / uy);
        if (uy < 0) reach = std::min(reach, -fy / uy);
        return int32_t(reach) + 1;
    }
    // The bilinear value at region coordinates known to lie inside.
    float Inside(const std::vector<float>& plane, double fx, double fy) const {
        const auto ix = int32_t(fx), iy = int32_t(fy);
        const auto ax = float(fx - ix), ay = float(fy - iy);
        const float* p = &plane[size_t(iy) * size_t(width) + size_t(ix)];
        const float top = p[0] + ax * (p[1] - p[0]), bottom = p[width] + ax * (p[width + 1] - p[width]);
        return top + ay * (bottom - top);
    }
};

// Buffers kept between frames, with the blur's kernel made once for the parameters.
struct SmoothBuffers {
    std::vector<float> kernel, across, padded, weights;
    std::vector<const float*> rows;
};

// `starThreshold` (above the background) tells star pixels for the saturated share.
void SmoothRegion(const ImageView& image, const Background& background, const Bounds& bounds, double starThreshold,
                  const MeasureParams& params, Region& region, SmoothBuffers& buffers);

}  // namespace rz::measure
