#pragma once
// A circle through edge points: an algebraic fit for a start, a geometric fit to finish, and
// points far from the circle (a spider vane's shadow, a fringe taken for an edge) dropped.
#include <vector>

#include "measure/Measure.h"
#include "measure/Outcome.h"
#include "measure/Params.h"

namespace rz::measure {

struct Point {
    double x, y;
};

// Buffers kept between frames.
struct FitBuffers {
    std::vector<uint8_t> keep;
    std::vector<double> residuals, absolute;
};

// Fits `points` and returns the circle with the RMS residual and the count of points kept; `whyNot`
// when too few points remain or the points do not define a circle.
Outcome<Circle> FitCircle(const std::vector<Point>& points, Reason whyNot, const MeasureParams& params,
                          FitBuffers& buffers);

}  // namespace rz::measure
