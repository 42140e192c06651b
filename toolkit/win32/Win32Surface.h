#pragma once
// The toolkit's Surface on a 32-bit top-down memory bitmap: every window paints its whole client
// area off screen first, then copies it in one go, so nothing flickers.
#include <windows.h>

#include "GdiCache.h"
#include "PartPainter.h"
#include "toolkit/Platform.h"

namespace tk::win32 {

class Win32Surface : public Surface {
public:
    // bits: the memory bitmap selected into dc, width × height pixels of 0x00RRGGBB.
    Win32Surface(HDC dc, uint32_t* bits, int32_t width, int32_t height, GdiCache& gdi, PartPainter& parts);
    Win32Surface(const Win32Surface&) = delete;
    Win32Surface& operator=(const Win32Surface&) = delete;
    ~Win32Surface() override;

    void SetClip(const Rect& clip) override;
    void FillRect(const Rect& r, TColor color) override;
    void Line(Point from, Point to, TColor color) override;
    void Ellipse(const Rect& r, TColor pen, int32_t penWidth) override;
    void Polygon(const std::vector<Point>& points, TColor brush, TColor pen, int32_t penWidth) override;
    void Rectangle(const Rect& r, TColor pen, int32_t penWidth, TColor brush) override;
    void String(Point topLeft, const std::string& text, const TFont& font) override;
    void Glyph(int32_t x, int32_t y, const Bitmap& image, uint32_t transparent, GlyphEffect effect) override;
    void DrawPart(Part part, uint32_t state, const Rect& r) override;

private:
    HDC dc_;
    uint32_t* bits_;
    int32_t width_, height_;
    GdiCache& gdi_;
    PartPainter& parts_;
    int savedState_;
    Rect clip_;
};

// Answers WM_PAINT: the sink paints the whole client area off screen, which is then copied to the window.
void PaintWindow(HWND hwnd, NativeSink& sink, GdiCache& gdi, PartPainter& parts);

}  // namespace tk::win32
