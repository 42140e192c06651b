#pragma once
// The sky behind the star, from the frame's border: a plane through the medians of its four
// sides (a gradient from the moon or a town), and the noise as the spread about that plane.
#include "measure/Measure.h"

namespace rz::measure {

struct Background {
    double level = 0;        // at the frame's centre
    double slopeX = 0;       // per column
    double slopeY = 0;       // per row
    double centreX = 0, centreY = 0;
    double noise = 0;        // one standard deviation, from the median absolute deviation; > 0

    double At(double x, double y) const { return level + slopeX * (x - centreX) + slopeY * (y - centreY); }
};

// The band of the border read is `band` pixels wide; the frame is at least 4 * band on each side.
Background MeasureBackground(const ImageView& image, int32_t band);

}  // namespace rz::measure
