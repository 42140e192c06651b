#pragma once
// The stages of one ray: its profile (the blurred region sampled every pixel outward from a point
// inside the shadow), and where on it the disc's edge and the shadow's edge lie.
//
// The threshold lies halfway between the background and the ray's own bright level, so a ring
// brighter on one side, a gamma curve or a gradient moves no edge. The outer edge is the outermost
// fall below it; walking inward from there, short dips (diffraction fringes, a vane crossed at an
// angle) are bridged, and the first long one, or one reaching the ray's start, is the shadow: the
// inner edge is where it begins. Whatever lies beyond that (the bright spot in the shadow's middle)
// is never looked at. Unknown samples (NaN: missing pixels weigh in) are neither bright nor dark.
#include <cstddef>
#include <optional>
#include <span>

namespace rz::measure {

// The two known samples an edge lies between: `bright` at or above the threshold, `dark` below it,
// and every sample between them unknown. Neighbours when the edge is seen.
struct Fall {
    size_t bright = 0, dark = 0;
    bool Seen() const { return bright + 1 == dark || dark + 1 == bright; }
};

// The outermost fall; none when the profile never falls, or ends unknown after its last bright sample.
std::optional<Fall> OuterFall(std::span<const float> profile, float threshold);

// Walking inward from the bright sample `from`: the fall into the first dip longer than `bridge`
// samples, or into one that reaches the start. None when what lies inward is unknown.
std::optional<Fall> InnerFall(std::span<const float> profile, float threshold, size_t from, size_t bridge);

// Where the profile crosses the threshold between the neighbouring samples of a seen fall, in samples
// from the start.
double Crossing(std::span<const float> profile, const Fall& fall, double threshold);

}  // namespace rz::measure
