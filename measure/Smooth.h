#pragma once
// The part of the frame around the star, less its background and lightly blurred (sigma 1.5 px),
// so that one noisy pixel cannot make an edge; the blur moves a round edge's centre not at all.
#include <vector>

#include "measure/Background.h"
#include "measure/Measure.h"

namespace rz::measure {

struct Region {
    int32_t x0 = 0, y0 = 0, width = 0, height = 0;  // in the frame
    std::vector<float> values;                       // row by row, background taken off
    double saturated = 0;  // share of the star's pixels at the frame's highest value, 0..1

    // Bilinear value at frame coordinates; false outside the region. Inline: rays call it for
    // every sample.
    bool At(double x, double y, float& value) const {
        const double fx = x - x0, fy = y - y0;
        if (!(fx >= 0 && fy >= 0 && fx <= width - 1.000001 && fy <= height - 1.000001)) return false;
        const auto ix = int32_t(fx), iy = int32_t(fy);
        const auto ax = float(fx - ix), ay = float(fy - iy);
        const float* p = &values[size_t(iy) * size_t(width) + size_t(ix)];
        const float top = p[0] + ax * (p[1] - p[0]), bottom = p[width] + ax * (p[width + 1] - p[width]);
        value = top + ay * (bottom - top);
        return true;
    }
};

// `starThreshold` (above the background) tells star pixels for the saturated share.
Region SmoothRegion(const ImageView& image, const Background& background, int32_t x0, int32_t y0, int32_t x1,
                    int32_t y1, double starThreshold);

}  // namespace rz::measure
