#include "Shape.h"

#include "Layout.h"

namespace tk {

namespace {

// Whether the whole visible box lies inside the ellipse's inner edge, so that no pixel of its
// outline can show. An outer circle grown far beyond its window is then not drawn at all: graphics
// libraries cope badly with coordinates in the millions.
bool OutlineHidden(const Rect& figure, int32_t penWidth, const Rect& visible) {
    const long double a = figure.Width() / 2.0L - penWidth, b = figure.Height() / 2.0L - penWidth;
    if (a <= 0 || b <= 0) return false;
    const long double cx = (figure.Left + figure.Right) / 2.0L, cy = (figure.Top + figure.Bottom) / 2.0L;
    for (int32_t x : {visible.Left, visible.Right})
        for (int32_t y : {visible.Top, visible.Bottom}) {
            const long double dx = (x - cx) / a, dy = (y - cy) / b;
            if (dx * dx + dy * dy >= 1) return false;
        }
    return true;
}

}  // namespace

void TShape::SetShape(TShapeType s) { shape_ = s; Invalidate(); }
void TShape::SetBrushColor(TColor c) { brush_ = c; Invalidate(); }
void TShape::SetPenColor(TColor c) { pen_ = c; Invalidate(); }
void TShape::SetPenWidth(int32_t w) { penWidth_ = w; Invalidate(); }

void TShape::Apply(const LayoutRow& row, TForm& form) {
    TGraphicControl::Apply(row, form);
    SetShape(row.Shape);
    SetBrushColor(row.Brush);
    SetPenColor(row.Pen);
    SetPenWidth(row.PenWidth);
}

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
        if (!OutlineHidden(r, penWidth_, canvas.VisibleRect())) canvas.Ellipse(r, pen_, penWidth_);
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
