#include "TelColControls.h"
#include "overlay/CircleSteps.h"
#include "overlay/Overlay.h"

namespace {

// Which dimension of a circle a size step sets first: the outer circle's rule sets its height
// first, the inner circle's its width.
enum class SetFirst { Height, Width };

// One size step of a circle, each dimension from its own value. A step that would overflow is
// refused whole, so the circle keeps its size.
void StepCircle(tk::TShape& circle, int32_t factor, SetFirst first) {
    const auto width = Scaled(circle.Width(), factor);
    const auto height = Scaled(circle.Height(), factor);
    if (!width || !height) return;
    if (first == SetFirst::Height) {
        circle.SetHeight(*height);
        circle.SetWidth(*width);
    } else {
        circle.SetWidth(*width);
        circle.SetHeight(*height);
    }
}

// The caption first, then the outline, so the caption always shows its circle's colour.
void Recolour(tk::TLabel& caption, tk::TShape& circle, const tk::TShape& swatch) {
    caption.SetFontColor(swatch.BrushColor());
    circle.SetPenColor(swatch.BrushColor());
}

}  // namespace

void TForm2::UpDown1Click(tk::TObject*, tk::TUDBtnType Button) {
    tk::TShape& outer = *Form1->Shape1;
    if (Button == tk::TUDBtnType::btNext)
        StepCircle(outer, kGrowFactor, SetFirst::Height);
    else if (Form1->Shape2->Height() < outer.Height())
        StepCircle(outer, kShrinkFactor, SetFirst::Height);
    Form1->CentreOuterCircle();
    PlaceScrews();
}

void TForm2::UpDown2Click(tk::TObject*, tk::TUDBtnType Button) {
    tk::TShape& inner = *Form1->Shape2;
    if (Button == tk::TUDBtnType::btNext) {
        if (inner.Height() < Form1->Shape1->Height()) StepCircle(inner, kGrowFactor, SetFirst::Width);
    } else if (inner.Width() > 54) {
        StepCircle(inner, kShrinkFactor, SetFirst::Width);
    }
    Form1->CentreInnerCircle();
}

// Each swatch colours one circle and its caption: the row beside the outer circle's caption, then
// the row beside the inner circle's.
void TForm2::Shape1MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    Recolour(*Label2, *Form1->Shape1, *Shape1);
}
void TForm2::Shape2MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    Recolour(*Label2, *Form1->Shape1, *Shape2);
}
void TForm2::Shape9MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    Recolour(*Label2, *Form1->Shape1, *Shape9);
}
void TForm2::Shape10MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    Recolour(*Label2, *Form1->Shape1, *Shape10);
}
void TForm2::Shape11MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    Recolour(*Label3, *Form1->Shape2, *Shape11);
}
void TForm2::Shape12MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    Recolour(*Label3, *Form1->Shape2, *Shape12);
}
void TForm2::Shape13MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    Recolour(*Label3, *Form1->Shape2, *Shape13);
}
void TForm2::Shape14MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    Recolour(*Label3, *Form1->Shape2, *Shape14);
}
