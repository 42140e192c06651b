#pragma once
#include "Control.h"

namespace tk {

enum class TShapeType { stRectangle, stEllipse, stDiamond };

// An ellipse, diamond or rectangle drawn on the parent's surface.
class TShape : public TGraphicControl {
public:
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType s);
    TColor BrushColor() const { return brush_; }
    void SetBrushColor(TColor c);
    TColor PenColor() const { return pen_; }
    void SetPenColor(TColor c);
    int32_t PenWidth() const { return penWidth_; }
    void SetPenWidth(int32_t w);

    // The box the figure is drawn in, from the pen width (right and bottom exclusive).
    Rect FigureRect() const;
    void Paint(TCanvas& canvas) override;
    void Apply(const LayoutRow& row, TForm& form) override;

private:
    TShapeType shape_ = TShapeType::stRectangle;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    int32_t penWidth_ = 1;
};

}  // namespace tk
