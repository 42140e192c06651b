#pragma once
// A screen for the Collimation window's tests: a donut of known truth under the circles.
#include <cstdint>

#include "tests/measure/Donut.h"
#include "toolkit/Types.h"

inline constexpr int32_t kScreenWidth = 1024, kScreenHeight = 768;

// The area the window reads: the outer circle with a quarter of its size around it.
tk::Rect AreaRead();
// The screen: dark grey, with a donut of the given truth in the area read, its centre given from
// the area's centre.
tk::Bitmap ScreenWithDonut(const tk::Rect& area, rz::test::DonutParams donut);
rz::test::DonutParams Truth(double dx, double dy);
