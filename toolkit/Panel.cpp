/*
 * Draws a container panel whose raised bevel is switched by its layout row.
 */
#include "Panel.h"

#include "Layout.h"

namespace tk {

void TPanel::Apply(const LayoutRow& row, TForm& form) {
    TWinControl::Apply(row, form);
    SetBevel(row.Bevel);
}

void TPanel::PaintWindow(TCanvas& canvas) {
    if (bevel_) canvas.DrawPart(Part::RaisedBevel, psNormal, ClientRect());
}

}  // namespace tk
