#pragma once
// The sky behind the star: a plane fitted to a band of pixels (a gradient from the moon or a town),
// and the noise as the spread about that plane. Pixels far from the plane (a star's edge in the
// band, a bar of a program's window) are dropped as the fit goes; missing pixels are left out.
#include <optional>
#include <vector>

#include "measure/Image.h"

namespace rz::measure {

struct Background {
    double level = 0;        // at the band's centre
    double slopeX = 0;       // per column
    double slopeY = 0;       // per row
    double centreX = 0, centreY = 0;
    double noise = 0;        // one standard deviation, from the median absolute deviation; > 0

    double At(double x, double y) const { return level + slopeX * (x - centreX) + slopeY * (y - centreY); }
};

// A rectangle of the frame, x1 and y1 exclusive.
struct Bounds {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t Width() const { return x1 - x0; }
    int32_t Height() const { return y1 - y0; }
};

// Buffers kept between frames.
struct SkyBuffers {
    struct Pixel {
        float x, y, v;
    };
    std::vector<Pixel> pixels;
    std::vector<double> residual, spread;
};

// The sky in the band `band` pixels wide just inside `outer` (at least 4 * band on each side).
// A band whose pixels are all missing gives no plane: nothing is returned.
std::optional<Background> MeasureBackground(const ImageView& image, const Bounds& outer, int32_t band,
                                            SkyBuffers& buffers);

}  // namespace rz::measure
