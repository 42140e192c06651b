/*
 * Paints a window through an off-screen bitmap that is reused for one band of the client area
 * after another. PaintWindow makes the bitmap, builds a surface on it for each band, lets the sink
 * draw and copies the result to the window. GDI calls take client coordinates, which the shifted
 * viewport origin maps into the buffer. Glyph and Image write to the bits directly, so they
 * subtract the band's origin and apply the clip themselves.
 */
#include "Win32Surface.h"

#include <algorithm>

#include "ColorRef.h"
#include "Diagnostics.h"
#include "Text.h"

namespace tk::win32 {

namespace {

RECT ToRect(const Rect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

// SaveDC runs in the initializer list, before the origin moves, so the destructor's RestoreDC also
// undoes the shift and the same DC can serve the next band. With a band whose Top is 64, client
// row 70 lands in buffer row 6.
Win32Surface::Win32Surface(HDC dc, uint32_t* bits, const Rect& band, GdiCache& gdi, PartPainter& parts)
    : dc_(dc), text_(dc), bits_(bits), band_(band), gdi_(gdi), parts_(parts), savedState_(SaveDC(dc)), clip_(band) {
    // Client coordinates land in the band's buffer, so the controls' drawing code is the same for every band.
    SetViewportOrgEx(dc, -band.Left, -band.Top, nullptr);
}

// Deselects the cached fonts, pens and brushes again, so that the DC can go while they stay.
Win32Surface::~Win32Surface() { RestoreDC(dc_, savedState_); }

void Win32Surface::SetClip(const Rect& clip) {
    // Kept as well as set on the DC, because pixels written straight to the bits pass by GDI's
    // clip region.
    clip_ = clip.Intersect(band_);
    // IntersectClipRect can only shrink the region, so the previous clip is dropped first; without
    // this a second SetClip could never reach outside the first.
    SelectClipRgn(dc_, nullptr);
    IntersectClipRect(dc_, clip_.Left, clip_.Top, clip_.Right, clip_.Bottom);
}

void Win32Surface::FillRect(const Rect& r, TColor color) {
    const RECT rc = ToRect(r);
    ::FillRect(dc_, &rc, gdi_.Brush(color));
}

void Win32Surface::Line(Point from, Point to, TColor color) {
    SelectObject(dc_, gdi_.Pen(color, 1));
    MoveToEx(dc_, from.X, from.Y, nullptr);
    LineTo(dc_, to.X, to.Y);
    // LineTo leaves out the end point.
    SetPixelV(dc_, to.X, to.Y, ToColorRef(color));
}

void Win32Surface::Ellipse(const Rect& r, TColor pen, int32_t penWidth) {
    SelectObject(dc_, gdi_.Pen(pen, penWidth));
    // The null brush leaves the inside as it was, so only the outline is drawn.
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
    ::Ellipse(dc_, r.Left, r.Top, r.Right, r.Bottom);
}

void Win32Surface::Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) {
    std::vector<POINT> native;
    native.reserve(points.size());
    for (const Point& p : points) native.push_back({p.X, p.Y});
    SelectObject(dc_, gdi_.Pen(pen, penWidth));
    SelectObject(dc_, gdi_.Brush(brush));
    ::Polygon(dc_, native.data(), int(native.size()));
}

void Win32Surface::Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) {
    SelectObject(dc_, gdi_.Pen(pen, penWidth));
    // GDI leaves out the right and bottom edges: with a pen 1 wide, {0, 0, 10, 5} has its outline
    // in columns 0 and 9 and rows 0 and 4.
    SelectObject(dc_, gdi_.Brush(brush));
    ::Rectangle(dc_, r.Left, r.Top, r.Right, r.Bottom);
}

void Win32Surface::String(Point topLeft, const std::string& text, const TFont& font) {
    const std::wstring wide = Widen(text);
    text_.Use(gdi_.Font(font));
    SetTextColor(dc_, ToColorRef(font.Color));
    SetBkMode(dc_, TRANSPARENT);
    // TA_NOUPDATECP makes TextOutW use the position it is given, not the DC's current position.
    SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    TextOutW(dc_, topLeft.X, topLeft.Y, wide.c_str(), int(wide.size()));
}

// Written straight into the memory bitmap: a per-pixel colour key needs no extra GDI objects.
void Win32Surface::Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) {
    GdiFlush();  // earlier GDI drawing must have reached the bits first
    // Cutting to the clip first keeps the writes inside the buffer. An image at x = -3 with the
    // clip starting at 0 begins at its own column 3.
    const Rect drawn = Rect{x, y, x + image.Width, y + image.Height}.Intersect(clip_);
    for (int32_t row = drawn.Top; row < drawn.Bottom; ++row) {
        // Rows follow each other without padding, so the band must be exactly as wide as the
        // bitmap. In a band 200 wide with Top 64, row 66 starts 400 pixels in.
        uint32_t* line = bits_ + size_t(row - band_.Top) * size_t(band_.Width());
        for (int32_t col = drawn.Left; col < drawn.Right; ++col) {
            const uint32_t pixel = image.At(col - x, row - y) & 0xFFFFFF;
            if (pixel != (transparent & 0xFFFFFF)) line[col - band_.Left] = ApplyEffect(pixel, effect);
        }
    }
}

void Win32Surface::Image(Point topLeft, const Bitmap& image) {
    GdiFlush();
    const Rect drawn = Rect{topLeft.X, topLeft.Y, topLeft.X + image.Width, topLeft.Y + image.Height}.Intersect(clip_);
    for (int32_t row = drawn.Top; row < drawn.Bottom; ++row) {
        uint32_t* line = bits_ + size_t(row - band_.Top) * size_t(band_.Width());
        for (int32_t col = drawn.Left; col < drawn.Right; ++col)
            line[col - band_.Left] = image.At(col - topLeft.X, row - topLeft.Y) & 0xFFFFFF;
    }
}

FontMetrics Win32Surface::MeasureFont(const TFont& font) { return text_.Metrics(gdi_.Font(font)); }

int32_t Win32Surface::TextWidth(const std::string& text, const TFont& font) { return text_.Width(gdi_.Font(font), text); }

void Win32Surface::DrawPart(Part part, uint32_t state, const Rect& r) {
    // A part that DrawThemed turns down is left to the base class.
    if (!parts_.DrawThemed(dc_, part, state, ToRect(r))) Surface::DrawPart(part, state, r);
}

void PaintWindow(HWND hwnd, NativeSink& sink, GdiCache& gdi, PartPainter& parts) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    const Rect asked{int32_t(ps.rcPaint.left), int32_t(ps.rcPaint.top), int32_t(ps.rcPaint.right),
                     int32_t(ps.rcPaint.bottom)};
    const Rect box = asked.Intersect({0, 0, int32_t(client.right), int32_t(client.bottom)});
    if (!box.IsEmpty()) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        // The bitmap has the box's full width and one band's rows, and is made once for all bands.
        info.bmiHeader.biWidth = box.Width();
        info.bmiHeader.biHeight = -BandRows(box);  // top-down, so row 0 is the band's top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        diagnostics::GdiMade(unsigned(memory != nullptr) + unsigned(bitmap != nullptr));
        if (memory && bitmap) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            ForEachBand(box, [&](const Rect& band) {
                {
                    // The inner scope ends the surface before the copy: its destructor puts the
                    // viewport origin back, so that 0, 0 in BitBlt means the buffer's first pixel.
                    Win32Surface surface(memory, static_cast<uint32_t*>(bits), band, gdi, parts);
                    sink.NativePaint(surface);
                }
                BitBlt(dc, band.Left, band.Top, band.Width(), band.Height(), memory, 0, 0, SRCCOPY);
            });
            // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
            // in first.
            SelectObject(memory, old);
        }
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        diagnostics::GdiDeleted(unsigned(memory != nullptr) + unsigned(bitmap != nullptr));
    }
    // Reached on every path, an empty box included, since each BeginPaint needs its EndPaint.
    EndPaint(hwnd, &ps);
}

}  // namespace tk::win32
