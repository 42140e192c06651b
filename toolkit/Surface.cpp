// What every surface draws the same way: laid-out text, the classic look of the parts, the glyph
// effects, and the bands a window is painted in.
#include "ClassicLook.h"
#include "Platform.h"
#include "TextLayout.h"

namespace tk {

void Surface::Text(const Rect& box, const std::string& text, const TFont& font, uint32_t textFlags,
                   std::optional<TColor> background) {
    if (background) FillRect(box, *background);
    for (const TextLine& line : LayoutText(*this, box, text, font, textFlags)) String(line.TopLeft, line.Text, font);
}

void Surface::DrawPart(Part part, uint32_t state, const Rect& r) { DrawClassicPart(*this, part, state, r); }

uint32_t ApplyEffect(uint32_t pixel, GlyphEffect effect) {
    if (effect == GlyphEffect::Normal) return pixel;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (pixel >> shift) & 0xFF;
        out |= (effect == GlyphEffect::Highlight ? c + (255 - c) / 4 : c * 3 / 4) << shift;
    }
    return out;
}

void ForEachBand(const Rect& box, const std::function<void(const Rect& band)>& paint) {
    for (int32_t top = box.Top; top < box.Bottom; top += PaintBandRows)
        paint({box.Left, top, box.Right, std::min(box.Bottom, top + PaintBandRows)});
}

}  // namespace tk
