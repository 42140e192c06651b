#pragma once
// Finding the star: the frame in blocks, the blocks above a threshold grouped into blobs, the
// blobs judged.
#include <vector>

#include "measure/Background.h"
#include "measure/Blobs.h"
#include "measure/Blocks.h"
#include "measure/Outcome.h"
#include "measure/Params.h"

namespace rz::measure {

struct Detection {
    Bounds bounds;           // the star's pixels, and the missing ones beside them that may hide more of it
    double threshold = 0;    // above the background, per pixel
};

// Buffers kept between frames.
struct DetectBuffers {
    Grid grid;
    std::vector<float> sums, row, values;
    std::vector<int32_t> counts;
    std::vector<uint8_t> above;
    BlobBuffers labels;
    std::vector<Blob> blobs, groups;
};

Outcome<Detection> DetectStar(const ImageView& image, const Background& background, const MeasureParams& params,
                              DetectBuffers& buffers);

// The bounds (in blocks) grown over the missing blocks beside them, by at most their own size.
Bounds GrowIntoMissing(const Grid& grid, Bounds bounds);

}  // namespace rz::measure
