#pragma once
// The frame shrunk to blocks of k x k pixels: averaging lowers the noise k times, so a faint star
// stands out, and closes thin gaps such as spider vanes.
#include <vector>

#include "measure/Background.h"
#include "measure/Image.h"
#include "measure/Params.h"

namespace rz::measure {

struct Grid {
    int32_t k = 1;               // block side, px
    int32_t width = 0, height = 0;  // blocks across and down
    std::vector<float> values;   // mean above the background; NaN where most of the block is missing

    float At(int32_t x, int32_t y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

// `sums`, `row` and `counts` are the caller's buffers, kept between frames.
void AverageBlocks(const ImageView& image, const Background& background, int32_t k, Grid& grid,
                   std::vector<float>& sums, std::vector<float>& row, std::vector<int32_t>& counts);

struct BlockThreshold {
    double level = 0;    // a star block lies above it
    bool faint = false;  // set by the noise, not by the star
};

// Well above the block noise, and a share of the brightest blocks.
BlockThreshold ThresholdOf(const Grid& grid, double pixelNoise, const MeasureParams& params,
                           std::vector<float>& scratch);

}  // namespace rz::measure
