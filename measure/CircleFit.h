#pragma once
// A circle through edge points: an algebraic fit for a start, a geometric fit to finish, and
// points far from the circle (a spider vane's shadow, a fringe taken for an edge) dropped.
#include <vector>

#include "measure/Measure.h"

namespace rz::measure {

struct Point {
    double x, y;
};

// Fits `points` and returns the circle with the RMS residual and the count of points kept;
// rays == 0 when fewer than 8 points remain or the points do not define a circle.
Circle FitCircle(const std::vector<Point>& points);

}  // namespace rz::measure
