#pragma once
// Edge points of the disc and of its shadow along rays cast from a point inside the shadow.
//
// On each ray the threshold lies halfway between the background and the ray's own bright level
// (its 90th percentile among star pixels), so a ring brighter on one side, a gamma curve or a
// gradient moves no edge. The outer edge is the outermost fall below it; walking inward from
// there, short dips (diffraction fringes, a vane crossed at an angle) are bridged, and the first
// long one, or one reaching the ray's start, is the hole: the inner edge is where it begins.
// Whatever lies beyond that (the bright spot in the shadow's middle) is never looked at.
#include <vector>

#include "measure/CircleFit.h"
#include "measure/Smooth.h"

namespace rz::measure {

struct Edges {
    std::vector<Point> outer, inner;
    double threshold = 0;  // median of the rays' thresholds, above the background
};

// `rays` rays from (cx, cy), the first pointing right; a multiple of 4 keeps rotated and mirrored
// frames on the same rays. `bridge` is the longest dip (px) taken for a fringe.
Edges CastRays(const Region& region, double cx, double cy, int32_t rays, double starThreshold, double bridge);

}  // namespace rz::measure
