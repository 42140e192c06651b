#pragma once
// Finding the star: the frame shrunk to blocks (which averages noise down and closes thin gaps
// such as spider vanes), the blocks above a threshold grouped into blobs.
#include "measure/Background.h"
#include "measure/Measure.h"

namespace rz::measure {

struct Detection {
    Reason reason = Reason::None;  // NoStar, TwoStars or CutByEdge when no single whole star
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the star's pixel bounds, x1 and y1 exclusive
    double threshold = 0;                     // above the background, per pixel
};

Detection DetectStar(const ImageView& image, const Background& background);

}  // namespace rz::measure
