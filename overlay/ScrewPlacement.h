#pragma once
// Geometry of the three screw markers on a circle just inside the outer circle.
#include <cstdint>

#include "toolkit/Types.h"

// Half the outer circle's unstretched diameter, less half the first marker's width, less 6.
int32_t ScrewRadius(int32_t outerWidth, int32_t outerHeight, int32_t hStretch, int32_t vStretch,
                    int32_t firstMarkerWidth);

// x = r cos(deg), y = r sin(deg), each truncated toward zero, from 80-bit arithmetic.
tk::Point ScrewOffset(int32_t r, int32_t deg);
