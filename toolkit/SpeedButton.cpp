#include "SpeedButton.h"

#include "Layout.h"

namespace tk {

void TSpeedButton::Apply(const LayoutRow& row, TForm& form) {
    TWinControl::Apply(row, form);
    SetGlyph(row.Glyph);
}

void TSpeedButton::SetGlyph(const Bitmap* glyph) {
    glyph_ = glyph;
    Invalidate();
}

void TSpeedButton::PaintWindow(TCanvas& canvas) {
    canvas.DrawPart(Part::ToolButton, down_ ? psPressed : psNormal, ClientRect());
    if (!glyph_ || glyph_->Width <= 0 || glyph_->Height <= 0) return;
    // The image's bottom-left pixel names its see-through colour.
    const uint32_t transparent = glyph_->At(0, glyph_->Height - 1);
    const GlyphEffect effect = down_ ? GlyphEffect::Shadow : hot_ ? GlyphEffect::Highlight : GlyphEffect::Normal;
    canvas.Glyph((Width() - glyph_->Width) / 2, (Height() - glyph_->Height) / 2, *glyph_, transparent, effect);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, Point p) {
    if (button == TMouseButton::mbLeft && !down_) {
        down_ = true;
        // The release must come back here wherever the pointer has gone, or the nudge never stops.
        CurrentPlatform().SetCapture(GetHandle());
        Invalidate();
    }
    // Every button is reported, not only the left one.
    TWinControl::MouseDown(button, shift, p);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, Point p) {
    hot_ = ClientRect().Contains(p);
    if (button == TMouseButton::mbLeft && down_) {
        down_ = false;
        CurrentPlatform().ReleaseCapture();
    }
    Invalidate();
    TWinControl::MouseUp(button, shift, p);
}

void TSpeedButton::MouseMove(TShiftState shift, Point p) {
    TWinControl::MouseMove(shift, p);
    const bool hot = ClientRect().Contains(p);
    if (hot == hot_) return;
    hot_ = hot;
    Invalidate();
}

void TSpeedButton::MouseLeave() {
    if (!hot_) return;
    hot_ = false;
    Invalidate();
}

void TSpeedButton::CaptureLost() {
    if (!down_) return;
    down_ = false;
    Invalidate();
    // Another program took the pointer, or the window went, before the button came up: no release
    // will reach the arrow now, so it ends what its press began as the release would.
    TWinControl::MouseUp(TMouseButton::mbLeft, 0, {-1, -1});
}

}  // namespace tk
