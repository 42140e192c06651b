/*
 * Draws in a canvas's own coordinates by shifting them to its origin on the surface.
 */
#include "Canvas.h"

namespace tk {

TCanvas TCanvas::Inner(const Rect& box) const {
    const Rect mapped = Map(box);
    // Intersecting keeps the inner canvas within the outer one's clip.
    return TCanvas(surface_, {mapped.Left, mapped.Top}, mapped.Intersect(clip_));
}

void TCanvas::Polygon(std::vector<Point> points, TColor brush, TColor pen, int32_t penWidth) {
    for (Point& p : points) p = {p.X + origin_.X, p.Y + origin_.Y};
    Clipped().Polygon(points, brush, pen, penWidth);
}

}  // namespace tk
