#include "Canvas.h"

#include <algorithm>

namespace tk {

TCanvas TCanvas::Inner(const Rect& box) const {
    const Rect mapped = Map(box);
    const Rect clip{std::max(mapped.Left, clip_.Left), std::max(mapped.Top, clip_.Top),
                    std::min(mapped.Right, clip_.Right), std::min(mapped.Bottom, clip_.Bottom)};
    return TCanvas(surface_, {mapped.Left, mapped.Top}, clip);
}

void TCanvas::Polygon(std::vector<Point> points, TColor brush, TColor pen, int32_t penWidth) {
    for (Point& p : points) p = {p.X + origin_.X, p.Y + origin_.Y};
    Clipped().Polygon(points, brush, pen, penWidth);
}

}  // namespace tk
