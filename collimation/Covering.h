#pragma once
// Which of our own windows hides the star, told from the marks of a screen read.
#include <cstdint>
#include <vector>

// Our top-level windows in the order a screen read is given them: a mark in ScreenPicture::Ours
// is one of these.
enum class OurWindow : uint8_t { None = 0, Circles = 1, Panel = 2, Collimation = 3 };

// The window of ours that hides what a failed measurement needed: with `covered` (the measurement
// found too much of the star's edges missing), the window other than the circles with the most
// pixels in the area; else such a window only where it hides a quarter of the area or more, which
// would hide a star of the size the circles are set to. None when the circles' outlines alone are
// marked, or nothing is.
OurWindow CoveringWindow(const std::vector<uint8_t>& ours, bool covered);
