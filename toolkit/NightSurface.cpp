#include "NightSurface.h"

#include "ClassicLook.h"

namespace tk {
namespace {

// A TColor is 0x00BBGGRR; a picture's pixel 0x00RRGGBB.
constexpr TColor Red(uint32_t level) { return level & 0xFF; }
constexpr uint32_t RedPixel(uint32_t level) { return (level & 0xFF) << 16; }

uint32_t Brightness(uint32_t r, uint32_t g, uint32_t b) { return (r * 77 + g * 150 + b * 29) >> 8; }

// The marks of the parts (a radio button's ring and dot) are drawn light on dark by day: at night
// their light is turned into the dark and their dark into red, as the faces and the text are.
uint32_t NightMark(uint32_t pixel) {
    return RedPixel(255 - Brightness((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
}

}  // namespace

TColor NightColor(TColor color) {
    switch (color) {
        case clBtnFace:
        case clWindow: return clBlack;
        case clBtnText:
        case clWindowText: return Red(208);
        case clBtnHighlight: return Red(96);
        case cl3DLight: return Red(56);
        case clBtnShadow: return Red(128);
        case cl3DDkShadow: return Red(72);
        default: break;
    }
    const TColor c = ClassicSystemColor(color);
    return Red(Brightness(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
}

void NightSurface::Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) {
    day_.Polygon(points, NightColor(brush), NightColor(pen), penWidth);
}

void NightSurface::Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) {
    day_.Rectangle(r, NightColor(pen), penWidth, NightColor(brush));
}

void NightSurface::String(Point topLeft, const std::string& text, const TFont& font) {
    TFont night = font;
    night.Color = NightColor(font.Color);
    day_.String(topLeft, text, night);
}

void NightSurface::Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) {
    // A mark at night is red alone, so green can stand for what is left undrawn.
    constexpr uint32_t kUndrawn = 0x00FF00;
    mapped_ = image;
    for (uint32_t& pixel : mapped_.Pixels) pixel = pixel == transparent ? kUndrawn : NightMark(pixel);
    day_.Glyph(x, y, mapped_, kUndrawn, effect);
}

void NightSurface::Image(Point topLeft, const Bitmap& image) {
    mapped_ = image;
    for (uint32_t& pixel : mapped_.Pixels) pixel = RedPixel(Brightness((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
    day_.Image(topLeft, mapped_);
}

void NightSurface::DrawPart(Part part, uint32_t state, const Rect& r) { DrawClassicPart(*this, part, state, r); }

}  // namespace tk
