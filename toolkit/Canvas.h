#pragma once
// A control's view of its native window's surface: its own coordinates, clipped to its own box.
// Every drawing call sets the canvas's own clip first, so canvases sharing a surface (a window's and
// its graphic controls') never clip each other's drawing.
#include "Platform.h"

namespace tk {

class TCanvas {
public:
    TCanvas(Surface& surface, Point origin, Rect clip) : surface_(surface), origin_(origin), clip_(clip) {}
    // A canvas for a box inside this one (the box in this canvas's coordinates).
    TCanvas Inner(const Rect& box) const;
    // What can show of this canvas, in its own coordinates.
    Rect VisibleRect() const { return clip_.Offset(-origin_.X, -origin_.Y); }

    void FillRect(const Rect& r, TColor color) { Clipped().FillRect(Map(r), color); }
    void Ellipse(const Rect& r, TColor pen, int32_t penWidth) { Clipped().Ellipse(Map(r), pen, penWidth); }
    void Polygon(std::vector<Point> points, TColor brush, TColor pen, int32_t penWidth);
    void Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) {
        Clipped().Rectangle(Map(r), pen, penWidth, brush);
    }
    void Text(const Rect& box, const std::string& text, const TFont& font, uint32_t flags,
              std::optional<TColor> background = std::nullopt) {
        Clipped().Text(Map(box), text, font, flags, background);
    }
    void Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) {
        Clipped().Glyph(x + origin_.X, y + origin_.Y, image, transparent, effect);
    }
    void Line(Point from, Point to, TColor color) {
        Clipped().Line({from.X + origin_.X, from.Y + origin_.Y}, {to.X + origin_.X, to.Y + origin_.Y}, color);
    }
    void Image(Point topLeft, const Bitmap& image) {
        Clipped().Image({topLeft.X + origin_.X, topLeft.Y + origin_.Y}, image);
    }
    void DrawPart(Part part, uint32_t state, const Rect& r) { Clipped().DrawPart(part, state, Map(r)); }

private:
    Surface& Clipped() const {
        surface_.SetClip(clip_);
        return surface_;
    }
    Rect Map(const Rect& r) const { return r.Offset(origin_.X, origin_.Y); }
    Surface& surface_;
    Point origin_;
    Rect clip_;  // surface coordinates
};

}  // namespace tk
