#pragma once
// The toolkit's Surface on a 32-bit top-down memory bitmap holding one band of a window's client
// area: the window paints what needs painting off screen, band by band, and each band is copied
// in one go, so nothing flickers and the buffer's size does not grow with the window.
#include <windows.h>

#include "GdiCache.h"
#include "PartPainter.h"
#include "Text.h"
#include "toolkit/Platform.h"

namespace tk::win32 {

class Win32Surface : public Surface {
public:
    // bits: the memory bitmap selected into dc, band's width × height pixels of 0x00RRGGBB, holding
    // the band of the client area (client coordinates); drawing is clipped to the band.
    Win32Surface(HDC dc, uint32_t* bits, const Rect& band, GdiCache& gdi, PartPainter& parts);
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
    void Image(Point topLeft, const Bitmap& image) override;
    void DrawPart(Part part, uint32_t state, const Rect& r) override;
    FontMetrics MeasureFont(const TFont& font) override;
    int32_t TextWidth(const std::string& text, const TFont& font) override;

private:
    HDC dc_;
    FontOnDc text_;
    uint32_t* bits_;
    Rect band_;
    GdiCache& gdi_;
    PartPainter& parts_;
    int savedState_;
    Rect clip_;
};

// Answers WM_PAINT: the sink paints the update region's bounding box off screen band by band, each
// band then copied to the window.
void PaintWindow(HWND hwnd, NativeSink& sink, GdiCache& gdi, PartPainter& parts);

}  // namespace tk::win32
