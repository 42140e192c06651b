/*
 * Averages a frame into blocks with the sky taken off, then derives the level above which a block
 * counts as bright. AverageBlocks fills the Grid that ThresholdOf reads, so it has to run first
 * with the background already fitted. Missing pixels are left out of the means, and blocks with
 * too few known pixels become NaN, which ThresholdOf skips.
 */
#include "measure/Blocks.h"

#include <algorithm>
#include <cmath>

#include "measure/Samples.h"
#include "measure/Stats.h"

namespace rz::measure {

void AverageBlocks(const ImageView& image, const Background& background, int32_t k, Grid& grid,
                   std::vector<float>& sums, std::vector<float>& row, std::vector<int32_t>& counts) {
    // The division drops what doesn't fill a block: 103 columns with k = 4 give 25 blocks, and the
    // last 3 columns go unused.
    grid.k = k, grid.width = image.width / k, grid.height = image.height / k;
    const int32_t columns = grid.width * k;
    grid.values.resize(size_t(grid.width) * size_t(grid.height));
    sums.resize(size_t(columns));
    row.resize(size_t(columns));
    // Without a mask the counts stay empty, and every block has k * k pixels.
    counts.resize(image.missing ? size_t(columns) : 0);
    for (int32_t gy = 0; gy < grid.height; ++gy) {
        // Column sums over the block's rows first: one pass in memory order.
        std::fill(sums.begin(), sums.end(), 0.0f);
        std::fill(counts.begin(), counts.end(), 0);
        for (int32_t y = gy * k; y < (gy + 1) * k; ++y) {
            const size_t start = size_t(y) * size_t(image.width);
            if (!image.missing) {
                float* out = sums.data();  // a plain pointer keeps the loop on vectors
                ForEachSample(image, start, columns, [out](int32_t i, float v) { out[i] += v; });
                continue;
            }
            CopyRow(image, start, columns, row.data());
            for (int32_t i = 0; i < columns; ++i) {
                const bool known = !image.missing[start + size_t(i)];
                // A missing pixel adds zero, whatever its sample holds, even NaN.
                sums[size_t(i)] += known ? row[size_t(i)] : 0.0f;
                counts[size_t(i)] += known;
            }
        }
        // The column sums gathered into block sums, in place, then each block's mean less the sky
        // under its centre: a plane, so it steps evenly along the row. In floats, on vectors.
        if (k > 1)
            for (int32_t gx = 0; gx < grid.width; ++gx) {
                float sum = 0;
                int32_t known = 0;
                for (int32_t i = gx * k; i < (gx + 1) * k; ++i) sum += sums[size_t(i)];
                if (image.missing)
                    for (int32_t i = gx * k; i < (gx + 1) * k; ++i) known += counts[size_t(i)];
                // Writing in place is sound because later blocks read from (gx + 1) * k on, beyond
                // this index.
                sums[size_t(gx)] = sum;
                if (image.missing) counts[size_t(gx)] = known;
            }
        // The centre of pixels 0 to k - 1 is 0.5 * k - 0.5, which is 1.5 for k = 4.
        const auto sky = float(background.At(0.5 * k - 0.5, (gy + 0.5) * k - 0.5)), skyStep = float(background.slopeX * k);
        const float* sum = sums.data();
        const int32_t* known = image.missing ? counts.data() : nullptr;
        float* out = &grid.values[size_t(gy) * size_t(grid.width)];
        const int32_t all = k * k;
        for (int32_t gx = 0; gx < grid.width; ++gx) {
            const int32_t n = known ? known[gx] : all;
            // With k = 4, 7 known pixels of 16 give NaN and 8 give a mean. NaN is above no
            // threshold, so LabelBlobs never takes such a block as bright.
            out[gx] = 2 * n < all ? NAN : sum[gx] / float(n) - (sky + skyStep * float(gx));
        }
    }
}

BlockThreshold ThresholdOf(const Grid& grid, double pixelNoise, const MeasureParams& params,
                           std::vector<float>& scratch) {
    scratch.clear();
    // NaN has no place in an order, so it must not reach Quantile.
    for (float v : grid.values)
        if (!std::isnan(v)) scratch.push_back(v);
    // The mean of k * k independent pixels has 1 / k of their noise: 8 per pixel becomes 2 for k =
    // 4.
    const double noiseFloor = params.blockNoiseFloor * pixelNoise / grid.k;
    const double bright = params.brightShare * Quantile(std::span(scratch), params.brightQuantile);
    // The higher level wins, and a tie counts as faint: a floor of 6 against a bright share of 5
    // gives level 6 and faint.
    return {std::max(noiseFloor, bright), noiseFloor >= bright};
}

}  // namespace rz::measure
