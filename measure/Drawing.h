#pragma once
// A measured result as a picture: what to draw over the frame, in the frame's own coordinates, and
// how to stretch its grey levels. The measurement tool's annotated frames and the Collimation
// window draw from this one description, so they show the same thing.
#include <cstdint>
#include <vector>

#include "measure/Measure.h"

namespace rz::measure {

// 0xRRGGBB.
using Rgb = uint32_t;
inline constexpr Rgb kDiscColour = 0xFF0000, kShadowColour = 0x00FF00, kArrowColour = 0xFFFF00;
// The arrow from the star to the place it must be brought back to.
inline constexpr Rgb kPlaceColour = 0x00FFFF;

// The offset's arrow is drawn this many times its length: a few pixels would hardly show.
inline constexpr double kArrowScale = 10;

// A place in the frame, in its coordinates (x right, y down, a pixel's centre at whole numbers).
struct ImagePoint {
    double x = 0, y = 0;
};

struct DrawnCircle {
    ImagePoint centre;
    double r = 0;
    Rgb colour = 0;
};

struct Stroke {
    ImagePoint from, to;
    Rgb colour = 0;
};

struct Drawing {
    std::vector<DrawnCircle> circles;  // the disc, then the shadow
    std::vector<Stroke> strokes;       // the arrow's shaft from the disc's centre, then its head
};

// Nothing for a result that was not found. The arrow has no head when the offset is zero: it
// would have no direction.
Drawing DrawingOf(const Result& result);

// An arrow from `from` to `tip` with its head at the tip (none when the two are one point).
void AddArrow(Drawing& drawing, ImagePoint from, ImagePoint tip, Rgb colour);

// The grey levels shown as black and as white, and the 8-bit grey a sample is shown as.
struct Levels {
    double black = 0, white = 0;
    uint8_t Grey(double value) const;
};

// From the 1st to the 99.9th percentile of the frame's samples, leaving out those that are not
// the scene's: a few hot pixels or a bright neighbour do not grey out the star.
Levels StretchLevels(const ImageView& image);

}  // namespace rz::measure
