#pragma once
// Edge points of the disc and of its shadow along rays cast from a point inside the shadow (the
// stages of each ray in Profile.h). An edge that missing pixels hide is placed by fitting the
// blurred step to the samples on both sides of the gap (StepFit.h), at the same threshold.
#include <vector>

#include "measure/CircleFit.h"
#include "measure/Params.h"
#include "measure/Profile.h"
#include "measure/Smooth.h"
#include "measure/StepFit.h"

namespace rz::measure {

enum EdgeKind { Outer = 1, Inner = 2, BothEdges = 3 };

struct Edges {
    std::vector<Point> outer, inner;
    double threshold = 0;  // median of the rays' thresholds, above the background
    int32_t unseen = 0;    // edges that missing pixels hid beyond placing
    int32_t skipped[2] = {};  // hidden edges of each kind (outer, inner) left unplaced to bound the time
};

// Buffers kept between frames.
struct RayBuffers {
    std::vector<float> profile, bright, thresholds;
    std::vector<double> r, v, widths;
    struct Hidden {
        double ux, uy, threshold;
        Fall fall;
        bool inner;
    };
    std::vector<Hidden> hidden;
};

// `rays` rays from (cx, cy), the first pointing right; a multiple of 4 keeps rotated and mirrored
// frames on the same rays; each at most `reach` px long. `bridge` is the longest dip (px) taken for
// a fringe. Only the edges `want` asks for are placed.
void CastRays(const Region& region, Point from, int32_t rays, int32_t reach, double starThreshold, double bridge,
              EdgeKind want, const MeasureParams& params, Edges& edges, RayBuffers& buffers);

}  // namespace rz::measure
