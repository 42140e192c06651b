#pragma once
// Readable failure messages for the toolkit's geometry types.
#include <ostream>

#include "toolkit/Types.h"

namespace tk {
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}
}  // namespace tk
