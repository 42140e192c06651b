#include "Shape.h"

namespace tk {

void TShape::SetShape(TShapeType s) { shape_ = s; Invalidate(); }
void TShape::SetBrushColor(TColor c) { brush_ = c; Invalidate(); }
void TShape::SetBrushClear(bool clear) { brushClear_ = clear; Invalidate(); }
void TShape::SetPenColor(TColor c) { pen_ = c; Invalidate(); }
void TShape::SetPenWidth(int32_t w) { penWidth_ = w; Invalidate(); }

Rect TShape::FigureRect() const {
    const int32_t p = penWidth_;
    Rect r{p / 2, p / 2, Width() - (p - 1) / 2, Height() - (p - 1) / 2};
    if (r.Right == r.Left) ++r.Right;
    if (r.Bottom == r.Top) ++r.Bottom;
    return r;
}

void TShape::Paint(TCanvas& canvas) {
    const Rect r = FigureRect();
    switch (shape_) {
    case TShapeType::stEllipse:
        // Both circles are outlines only, so an ellipse is always drawn with a clear brush.
        canvas.Ellipse(r, pen_, penWidth_);
        break;
    case TShapeType::stDiamond: {
        const int32_t midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
        canvas.Polygon({{r.Left, midY}, {midX, r.Top}, {r.Right - 1, midY}, {midX, r.Bottom - 1}}, brush_, pen_,
                       penWidth_);
        break;
    }
    case TShapeType::stRectangle:
        canvas.Rectangle(r, pen_, penWidth_, brush_);
        break;
    }
}

}  // namespace tk
