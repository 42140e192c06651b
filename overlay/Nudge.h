#pragma once
// Nudge motion: the overlay moves one pixel per tick of its timer within limits fixed at start-up.
#include <cstdint>

class TForm1;

// Direction codes held in MoveDir.
enum NudgeDirection : int32_t { ndUp = 1, ndLeft = 2, ndRight = 3, ndDown = 4 };

// The limits from the overlay's Top, Width and Height as its creation handler has set them.
void SetNudgeLimits(const TForm1& overlay);
