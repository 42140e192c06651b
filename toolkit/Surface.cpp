// What every surface draws the same way: laid-out text and the classic look of the parts.
#include "ClassicLook.h"
#include "Platform.h"
#include "TextLayout.h"

namespace tk {

void Surface::Text(const Rect& box, const std::string& text, const TFont& font, uint32_t textFlags,
                   std::optional<TColor> background) {
    if (background) FillRect(box, *background);
    for (const TextLine& line : LayoutText(box, text, font, textFlags)) String(line.TopLeft, line.Text, font);
}

void Surface::DrawPart(Part part, uint32_t state, const Rect& r) { DrawClassicPart(*this, part, state, r); }

}  // namespace tk
