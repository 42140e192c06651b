#pragma once
// Which collimation screw the offset points at, and the offset as a clock direction.
#include <cstdint>

#include "measure/Measure.h"

namespace rz::measure {

// Angle of screw marker `number` (1..3), degrees counter-clockwise from the right with y up, at
// marker rotation p: marker 1, 2, 3 stands at 90 - p, -30 - p and -150 - p degrees. The panel
// places the markers by this rule and the guidance names them by it, so the two always agree.
int32_t MarkerDegrees(int32_t number, int32_t p);

// The marker i that maximises |cos(phi - theta_i)|, where phi is the offset's direction; toward
// when the cosine is positive. Ties go to the lower number.
Screw ScrewFor(double dx, double dy, int32_t p);

// 1..12, 12 up and 3 right, in image coordinates (y down); 0 for a zero offset.
int32_t ClockHour(double dx, double dy);

}  // namespace rz::measure
