#pragma once
// The images on the four nudge buttons of the control panel.
#include "toolkit/Types.h"

enum class ArrowDirection { Left, Up, Right, Down };

// A 27 x 27 greyscale glyph: a white block arrow on a dark rounded tile. Built on first use and
// kept for the program's lifetime, so buttons may hold the reference.
const tk::Bitmap& ArrowGlyph(ArrowDirection d);
