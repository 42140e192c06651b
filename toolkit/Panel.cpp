#include "Panel.h"

namespace tk {

void TPanel::PaintWindow(TCanvas& canvas) {
    if (bevel_) canvas.DrawPart(Part::RaisedBevel, psNormal, ClientRect());
}

}  // namespace tk
