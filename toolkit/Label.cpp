/*
 * Draws a caption in a box that, with auto-size on, is measured and resized when the caption
 * changes or auto-size is set.
 */
#include "Label.h"

#include "Layout.h"
#include "TextLayout.h"

namespace tk {

// The caption and auto-size come last: fitting the box measures the text in the row's font and width.
void TLabel::Apply(const LayoutRow& row, TForm& form) {
    TGraphicControl::Apply(row, form);
    SetTransparent(row.Transparent);
    SetWordWrap(row.WordWrap);
    SetAlignment(row.Alignment);
    SetCaption(row.Caption);
    SetAutoSize(row.AutoSize);
}

void TLabel::SetCaption(const std::string& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    Fit();
    Invalidate();
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    Fit();
}

void TLabel::Fit() {
    if (!autoSize_) return;
    // Wrapped text is measured at the box's present width, so each fit starts from the width the
    // last one left.
    const Point size = MeasureText(CurrentPlatform(), caption_, Font(), wordWrap_ ? Width() : 0);
    SetBounds(Left(), Top(), size.X, size.Y);
}

void TLabel::Paint(TCanvas& canvas) {
    uint32_t flags = alignment_ == TAlignment::taRightJustify ? tfRight
                     : alignment_ == TAlignment::taCenter     ? tfCenter
                                                              : tfLeft;
    if (wordWrap_) flags |= tfWordBreak;
    // Passing no background leaves the parent's surface showing behind the text; an opaque label
    // fills with its effective colour.
    canvas.Text(ClientRect(), caption_, Font(), flags,
                transparent_ ? std::nullopt : std::optional<TColor>(EffectiveColor()));
}

}  // namespace tk
