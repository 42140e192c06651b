#pragma once
// The classic 3-D look of the controls' parts, drawn with the plain Surface primitives in the
// system colours, so that every platform draws it the same way.
#include "Platform.h"

namespace tk {

void DrawClassicPart(Surface& surface, Part part, uint32_t state, const Rect& r);

}  // namespace tk
