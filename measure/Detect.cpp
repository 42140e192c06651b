/*
 * Works in blocks until DetectStar scales the chosen blob back to pixels. The grid filled first
 * feeds the threshold, the labelling and the choice, so the steps must keep their order. With a
 * missing mask, the bounds then spread over adjoining NaN blocks.
 */
#include "measure/Detect.h"

#include <algorithm>
#include <cmath>

namespace rz::measure {
namespace {

bool AnyMissing(const Grid& grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            if (std::isnan(grid.At(x, y))) return true;
    return false;
}

}  // namespace

Bounds GrowIntoMissing(const Grid& grid, Bounds b) {
    // Taken before growing, so the limit stays put: a 3 by 2 start gains at most 3 blocks a side.
    const int32_t most = std::max(b.Width(), b.Height());
    for (int32_t step = 0; step < most; ++step) {
        bool grew = false;
        // Later sides test strips along the sides already moved, so missing corner blocks are
        // reached too.
        if (b.x0 > 0 && AnyMissing(grid, b.x0 - 1, b.y0, b.x0, b.y1)) --b.x0, grew = true;
        if (b.x1 < grid.width && AnyMissing(grid, b.x1, b.y0, b.x1 + 1, b.y1)) ++b.x1, grew = true;
        if (b.y0 > 0 && AnyMissing(grid, b.x0, b.y0 - 1, b.x1, b.y0)) --b.y0, grew = true;
        if (b.y1 < grid.height && AnyMissing(grid, b.x0, b.y1, b.x1, b.y1 + 1)) ++b.y1, grew = true;
        if (!grew) break;
    }
    return b;
}

Outcome<Detection> DetectStar(const ImageView& image, const Background& background, const MeasureParams& params,
                              DetectBuffers& buffers) {
    // At least 1, as a shorter side below gridCells divides to 0.
    const int32_t k = std::max(1, std::min(image.width, image.height) / params.gridCells);
    Grid& grid = buffers.grid;
    AverageBlocks(image, background, k, grid, buffers.sums, buffers.row, buffers.counts);
    const BlockThreshold threshold = ThresholdOf(grid, background.noise, params, buffers.values);
    LabelBlobs(grid, threshold.level, params.reach, buffers.blobs, buffers.above, buffers.labels);
    MergeParts(buffers.blobs, params.minBlocks, buffers.groups);
    const Outcome<Blob> star = ChooseStar(buffers.groups, grid, buffers.above, threshold.faint, params);
    if (!star) return star.Why();
    const Bounds b = image.missing ? GrowIntoMissing(grid, star->bounds) : star->bounds;
    // Ends are exclusive: with k = 8, blocks 3 to 5 become pixels 24 to 40.
    return Detection{{b.x0 * k, b.y0 * k, b.x1 * k, b.y1 * k}, threshold.level};
}

}  // namespace rz::measure
