#pragma once
// The blocks above the threshold grouped into blobs, and the blobs judged: which one is the star,
// or why there is none to measure.
#include <vector>

#include "measure/Background.h"
#include "measure/Blocks.h"
#include "measure/Outcome.h"

namespace rz::measure {

struct Blob {
    int32_t blocks = 0;
    Bounds bounds;  // in blocks, x1 and y1 exclusive
};

// Buffers kept between frames.
struct BlobBuffers {
    struct Run {
        int32_t y, x0, x1;  // x1 inclusive
    };
    std::vector<Run> runs;          // of bright blocks, row by row
    std::vector<size_t> rowRuns;    // where each row's runs start in `runs`, and one past the last row
    std::vector<size_t> next;       // the first run that can be within reach, on each of the rows below
    std::vector<int32_t> parent, blobOf;  // by run
};

// Blocks above `threshold` closer than `reach` blocks (Chebyshev) join one blob; largest first.
// `above` is the caller's buffer: it gets the bright blocks.
void LabelBlobs(const Grid& grid, double threshold, int32_t reach, std::vector<Blob>& blobs, std::vector<uint8_t>& above,
                BlobBuffers& buffers);

// Blobs whose bounds meet a larger one's are parts of it (a faint ring breaks up in noise, seeing
// breaks a ring into arcs); each blob of at least `minBlocks` that no larger one holds starts a
// group, and groups whose bounds come to meet are one. `blobs` largest first; the groups too.
void MergeParts(const std::vector<Blob>& blobs, int32_t minBlocks, std::vector<Blob>& groups);

// The bounds a disc whose visible part has bounds `b` (in a grid `width` x `height`) would have:
// cut by the grid's edge, it spans across the edge what it spans along it.
Bounds DiscBounds(const Bounds& b, int32_t width, int32_t height);

// Whether a group can be a star's disc: round enough, and with the corners of its bounds empty (a
// window's bar, a line or a page of text, a filled panel is not). Groups too small to tell count
// as round. `above` marks the grid's bright blocks.
bool StarLike(const Blob& group, const Grid& grid, const std::vector<uint8_t>& above, const MeasureParams& params);

// The star among the groups (largest first): the largest star-like group, unless another star-like
// one rivals it (TwoStars; TooNoisy when `faint`, for a faint star falls apart in noise), it
// touches the grid's edge (CutByEdge), or there is none (NoStar).
Outcome<Blob> ChooseStar(const std::vector<Blob>& groups, const Grid& grid, const std::vector<uint8_t>& above, bool faint,
                         const MeasureParams& params);

}  // namespace rz::measure
