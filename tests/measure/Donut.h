#pragma once
// Synthetic frames of a defocused star with known truth: a bright disc with a dark shadow inside,
// and the faults real frames have (seeing, photon noise, gamma, clipping, fringes, a central spot,
// spider vanes, a sky gradient, hot pixels, a second star).
#include <cstdint>
#include <optional>
#include <vector>

#include "measure/Measure.h"

namespace rz::test {

struct DonutParams {
    int32_t width = 400, height = 400;
    double cx = 200.3, cy = 199.6;  // disc centre, px
    double radius = 110;            // disc radius, px
    double obstruction = 0.35;      // shadow radius / disc radius
    double dx = 0, dy = 0;          // shadow centre minus disc centre: the truth to measure
    double seeing = 1.5;            // Gaussian blur, sigma in px
    double peak = 200;              // ring brightness, counts (0: no star)
    double background = 20;         // sky at the frame's centre, counts
    double gradientX = 0, gradientY = 0;  // sky slope, counts per px
    double tilt = 0, tiltDeg = 0;   // ring brighter by this share toward tiltDeg (0 = right, 90 = down)
    double radialSlope = 0;         // ring brighter by this share at its outer edge than at its inner
    double fringes = 0;             // amplitude (share) of ripples inside both edges
    double fringePeriod = 6;        // px
    int32_t vanes = 0;              // spider vanes from the shadow outward, evenly spaced
    double vaneWidth = 3, vaneDeg = 10;
    double spot = 0;                // bright spot in the shadow's middle, share of peak
    bool photonNoise = false;       // Poisson counts (peak and background in photons)
    double clipShare = 0;           // share of the ring's pixels clipped to one saturated value
    bool gamma8 = false;            // 8-bit samples through a 1/2.2 gamma curve
    int32_t hotPixels = 0;
    std::optional<std::pair<double, double>> secondStar;  // centre of a second, equal donut
    uint32_t seed = 1;
};

// A frame in the sample kind a camera would give: U16 with photon noise, U8 with gamma, else F32.
using Frame = measure::Image;

Frame MakeDonut(const DonutParams& params);

// One of our own outlines drawn over a frame, as the overlay's circles lie over the star on the
// screen: the pixels whose centres lie within width / 2 of the circle (cx, cy, r) take `value`,
// and are marked in `missing` (one byte per pixel, made as large as the frame).
void DrawOutline(Frame& frame, std::vector<uint8_t>& missing, double cx, double cy, double r, double width, double value);

// The same frame turned a quarter clockwise on the screen (x' = H-1-y, y' = x), or mirrored
// left to right (x' = W-1-x).
Frame Rotate90(const Frame& frame);
Frame Mirror(const Frame& frame);

}  // namespace rz::test
