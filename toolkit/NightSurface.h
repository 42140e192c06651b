#pragma once
// A surface that draws what it is given red on black, for a window used in the dark: an observer's
// eyes keep their adaptation to the dark under dim red light. Light faces become black, text and
// marks red; a picture keeps its light and dark, in red. The classic look of the parts is drawn
// through it, never a platform's theme, whose colours it could not change.
#include "Platform.h"

namespace tk {

// The night colour of a colour: a system colour by its role (faces black, text red, edges dim
// red), any other by its brightness, in red.
TColor NightColor(TColor color);

class NightSurface : public Surface {
public:
    explicit NightSurface(Surface& day) : day_(day) {}

    FontMetrics MeasureFont(const TFont& font) override { return day_.MeasureFont(font); }
    int32_t TextWidth(const std::string& text, const TFont& font) override { return day_.TextWidth(text, font); }
    void SetClip(const Rect& clip) override { day_.SetClip(clip); }
    void FillRect(const Rect& r, TColor color) override { day_.FillRect(r, NightColor(color)); }
    void Line(Point from, Point to, TColor color) override { day_.Line(from, to, NightColor(color)); }
    void Ellipse(const Rect& r, TColor pen, int32_t penWidth) override { day_.Ellipse(r, NightColor(pen), penWidth); }
    void Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) override;
    void Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) override;
    void String(Point topLeft, const std::string& text, const TFont& font) override;
    void Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) override;
    void Image(Point topLeft, const Bitmap& image) override;
    void DrawPart(Part part, uint32_t state, const Rect& r) override;

private:
    Surface& day_;
    Bitmap mapped_;  // kept from one picture to the next
};

}  // namespace tk
