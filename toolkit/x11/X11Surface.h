#pragma once
// The toolkit's Surface on an X drawable: the off-screen pixmap a window is painted into, or the
// one-bit mask of a colour-keyed window, where the key colour draws 0 and every other colour 1.
// Both draw the same primitives with the same parameters, and nothing in a mask is blended, so a
// mask agrees with the picture pixel for pixel wherever the text is unblended.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <optional>

#include "Fonts.h"
#include "toolkit/Platform.h"

namespace tk::x11 {

// How toolkit colours become pixels of one drawable.
struct PixelFormat {
    Visual* PixelVisual = nullptr;  // null: a one-bit mask
    Colormap Colors = 0;
    int Depth = 1;
    std::optional<TColor> Key;      // the see-through colour; alpha 0 in a 32-bit picture, 0 in a mask
};

class X11Surface : public Surface {
public:
    // offset: where the painted window's client area lies in the drawable; bounds: what it may cover there.
    X11Surface(Display* display, Drawable target, const PixelFormat& format, Fonts& fonts, Point offset,
               const Rect& bounds);
    X11Surface(const X11Surface&) = delete;
    X11Surface& operator=(const X11Surface&) = delete;
    ~X11Surface() override;

    void SetClip(const Rect& clip) override;
    void FillRect(const Rect& r, TColor color) override;
    void Line(Point from, Point to, TColor color) override;
    void Ellipse(const Rect& r, TColor pen, int32_t penWidth) override;
    void Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) override;
    void Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) override;
    void String(Point topLeft, const std::string& text, const TFont& font) override;
    void Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) override;
    void Image(Point topLeft, const Bitmap& image) override;
    FontMetrics MeasureFont(const TFont& font) override { return fonts_.Metrics(font); }
    int32_t TextWidth(const std::string& text, const TFont& font) override { return fonts_.Width(text, font); }

private:
    unsigned long Pixel(TColor color) const;
    bool IsKey(TColor color) const;
    void UsePen(TColor color, int32_t width);
    XPoint At(Point p) const { return {short(p.X + offset_.X), short(p.Y + offset_.Y)}; }

    Display* display_;
    Drawable target_;
    PixelFormat format_;
    Fonts& fonts_;
    Point offset_;
    Rect bounds_;  // drawable coordinates
    Rect clip_;    // drawable coordinates
    GC gc_;
    XftDraw* text_ = nullptr;
    // An opaque 0x00RRGGBB colour as a pixel of the drawable's visual. Where the visual keeps each
    // channel is worked out once: a picture converts every pixel, with its own copy of this, so
    // that the loop over a row runs on vectors.
    struct Packing {
        int redShift = 0, greenShift = 0, blueShift = 0;
        unsigned long red = 0, green = 0, blue = 0;
        unsigned long opaque = 0;  // the alpha bits of a 32-bit picture
        unsigned long operator()(uint32_t rgb) const {
            return ((((rgb >> 16) & 0xFFul) << redShift) & red) | ((((rgb >> 8) & 0xFFul) << greenShift) & green) |
                   (((rgb & 0xFFul) << blueShift) & blue) | opaque;
        }
    } packing_;
};

}  // namespace tk::x11
