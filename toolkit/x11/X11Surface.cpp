#include "X11Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ImageGrab.h"

namespace tk::x11 {

namespace {

// 0x00BBGGRR as 0x00RRGGBB.
uint32_t Rgb(TColor color) {
    const TColor c = ClassicSystemColor(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

X11Surface::X11Surface(Display* display, Drawable target, const PixelFormat& format, Fonts& fonts, Point offset,
                       const Rect& bounds)
    : display_(display), target_(target), format_(format), fonts_(fonts), offset_(offset), bounds_(bounds),
      gc_(XCreateGC(display, target, 0, nullptr)) {
    text_ = format.PixelVisual ? XftDrawCreate(display, target, format.PixelVisual, format.Colors)
                               : XftDrawCreateBitmap(display, target);
    if (const Visual* v = format.PixelVisual) {
        packing_ = {Shift(v->red_mask), Shift(v->green_mask), Shift(v->blue_mask), v->red_mask, v->green_mask, v->blue_mask};
        // The bits outside the colour masks are the alpha of a 32-bit picture.
        if (format.Depth == 32) packing_.opaque = 0xFF000000ul & ~(v->red_mask | v->green_mask | v->blue_mask);
    }
    SetClip(bounds.Offset(-offset.X, -offset.Y));  // all it may cover, in client coordinates
}

X11Surface::~X11Surface() {
    if (text_) XftDrawDestroy(text_);
    XFreeGC(display_, gc_);
}

bool X11Surface::IsKey(TColor color) const { return format_.Key && Rgb(color) == Rgb(*format_.Key); }

unsigned long X11Surface::Pixel(TColor color) const {
    if (!format_.PixelVisual) return IsKey(color) ? 0 : 1;
    // A see-through pixel of a 32-bit picture is all zero: alpha 0, for compositors that ignore shapes.
    if (format_.Depth == 32 && IsKey(color)) return 0;
    return packing_(Rgb(color));
}

void X11Surface::SetClip(const Rect& clip) {
    const Rect r = clip.Offset(offset_.X, offset_.Y).Intersect(bounds_);
    clip_ = r;
    XRectangle rect{short(r.Left), short(r.Top), (unsigned short)r.Width(), (unsigned short)r.Height()};
    XSetClipRectangles(display_, gc_, 0, 0, &rect, 1, Unsorted);
    XftDrawSetClipRectangles(text_, 0, 0, &rect, 1);
}

void X11Surface::FillRect(const Rect& r, TColor color) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    XSetForeground(display_, gc_, Pixel(color));
    XFillRectangle(display_, target_, gc_, r.Left + offset_.X, r.Top + offset_.Y, unsigned(r.Width()),
                   unsigned(r.Height()));
}

void X11Surface::UsePen(TColor color, int32_t width) {
    XSetForeground(display_, gc_, Pixel(color));
    // Width 1 is drawn as a thin line, which touches exactly the pixels a one-pixel pen does.
    XSetLineAttributes(display_, gc_, unsigned(width <= 1 ? 0 : width), LineSolid, CapButt, JoinMiter);
}

void X11Surface::Line(Point from, Point to, TColor color) {
    UsePen(color, 1);
    const XPoint a = At(from), b = At(to);
    XDrawLine(display_, target_, gc_, a.x, a.y, b.x, b.y);
    XDrawPoint(display_, target_, gc_, b.x, b.y);  // both ends belong to the line
}

void X11Surface::Ellipse(const Rect& r, TColor pen, int32_t penWidth) {
    if (r.Width() <= 1 || r.Height() <= 1) return;
    UsePen(pen, penWidth);
    // The pen runs along the ellipse inscribed in the box, the right and bottom edges excluded.
    XDrawArc(display_, target_, gc_, r.Left + offset_.X, r.Top + offset_.Y, unsigned(r.Width() - 1),
             unsigned(r.Height() - 1), 0, 360 * 64);
}

void X11Surface::Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) {
    if (points.size() < 2) return;
    std::vector<XPoint> native;
    for (const Point& p : points) native.push_back(At(p));
    XSetForeground(display_, gc_, Pixel(brush));
    XFillPolygon(display_, target_, gc_, native.data(), int(native.size()), Complex, CoordModeOrigin);
    native.push_back(native.front());
    UsePen(pen, penWidth);
    XDrawLines(display_, target_, gc_, native.data(), int(native.size()), CoordModeOrigin);
}

void X11Surface::Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    FillRect(r, brush);
    // A pen of width w covers w pixels inside each edge, as the box's frame.
    const int32_t w = std::max(1, penWidth);
    FillRect({r.Left, r.Top, r.Right, std::min(r.Bottom, r.Top + w)}, pen);
    FillRect({r.Left, std::max(r.Top, r.Bottom - w), r.Right, r.Bottom}, pen);
    FillRect({r.Left, r.Top, std::min(r.Right, r.Left + w), r.Bottom}, pen);
    FillRect({std::max(r.Left, r.Right - w), r.Top, r.Right, r.Bottom}, pen);
}

void X11Surface::String(Point topLeft, const std::string& text, const TFont& font) {
    // Text in the see-through colour would punch holes a mask cannot draw with Xft; no form draws any.
    if (!format_.PixelVisual && IsKey(font.Color)) return;
    XftFont* f = fonts_.Get(font);
    XftColor colour{};
    if (format_.PixelVisual) {
        const uint32_t rgb = Rgb(font.Color);
        const XRenderColor value{uint16_t(((rgb >> 16) & 0xFF) * 0x101), uint16_t(((rgb >> 8) & 0xFF) * 0x101),
                                 uint16_t((rgb & 0xFF) * 0x101), 0xFFFF};
        colour.color = value;
        colour.pixel = Pixel(font.Color);
    } else {
        colour.color = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        colour.pixel = 1;
    }
    XftDrawStringUtf8(text_, &colour, f, topLeft.X + offset_.X, topLeft.Y + offset_.Y + f->ascent,
                      reinterpret_cast<const FcChar8*>(text.data()), int(text.size()));
}

// Runs of equal pixels along each row become rectangles: few requests for a small picture.
void X11Surface::Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) {
    for (int32_t row = 0; row < image.Height; ++row) {
        int32_t col = 0;
        while (col < image.Width) {
            const uint32_t pixel = image.At(col, row) & 0xFFFFFF;
            int32_t end = col + 1;
            while (end < image.Width && (image.At(end, row) & 0xFFFFFF) == pixel) ++end;
            if (pixel != (transparent & 0xFFFFFF)) {
                const uint32_t rgb = ApplyEffect(pixel, effect);
                const TColor color = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
                FillRect({x + col, y + row, x + end, y + row + 1}, color);
            }
            col = end;
        }
    }
}

// One request for the part of the picture inside the clip: a window is painted band by band, and
// each band needs only its own rows of it.
void X11Surface::Image(Point topLeft, const Bitmap& image) {
    const XPoint at = At(topLeft);
    const Rect drawn = Rect{at.x, at.y, at.x + image.Width, at.y + image.Height}.Intersect(clip_);
    if (drawn.IsEmpty()) return;
    if (!format_.PixelVisual) {  // a mask: every pixel of a picture is drawn
        FillRect(drawn.Offset(-offset_.X, -offset_.Y), clBlack);
        return;
    }
    XImage* picture = XCreateImage(display_, format_.PixelVisual, unsigned(format_.Depth), ZPixmap, 0, nullptr,
                                   unsigned(drawn.Width()), unsigned(drawn.Height()), 32, 0);
    if (!picture) return;
    picture->data = static_cast<char*>(std::malloc(size_t(picture->bytes_per_line) * size_t(drawn.Height())));
    if (!picture->data) {
        XDestroyImage(picture);
        return;
    }
    const bool direct = HoldsNativeWords(*picture);
    const Packing pack = packing_;
    for (int32_t y = drawn.Top; y < drawn.Bottom; ++y) {
        const uint32_t* in = &image.Pixels[size_t(y - at.y) * size_t(image.Width) + size_t(drawn.Left - at.x)];
        auto* out = reinterpret_cast<uint32_t*>(picture->data + size_t(y - drawn.Top) * size_t(picture->bytes_per_line));
        if (direct)
            for (int32_t x = 0; x < drawn.Width(); ++x) out[x] = uint32_t(pack(in[x]));
        else
            for (int32_t x = 0; x < drawn.Width(); ++x) XPutPixel(picture, x, y - drawn.Top, pack(in[x]));
    }
    XPutImage(display_, target_, gc_, picture, 0, 0, drawn.Left, drawn.Top, unsigned(drawn.Width()),
              unsigned(drawn.Height()));
    XDestroyImage(picture);  // frees the data too
}

}  // namespace tk::x11
