#include <string>

#include "TelColControls.h"
#include "overlay/CircleSteps.h"
#include "overlay/Overlay.h"

namespace {

// The stretched dimension from the unstretched one; a product that would overflow leaves it unstretched.
int32_t Stretched(int32_t dimension, int32_t percent) { return Scaled(dimension, percent + 100).value_or(dimension); }

}  // namespace

void TForm2::ResetHStretch() {
    Form1->Shape1->SetWidth(Form1->Shape1->Height());
    Form1->Shape2->SetWidth(Form1->Shape2->Height());
    HStretch = 0;
}

void TForm2::ResetVStretch() {
    Form1->Shape1->SetHeight(Form1->Shape1->Width());
    Form1->Shape2->SetHeight(Form1->Shape2->Width());
    VStretch = 0;
}

// Every stretch starts again from the unstretched size, so percentages never compound.
void TForm2::UpDown3Click(tk::TObject*, tk::TUDBtnType) {
    tk::TShape& outer = *Form1->Shape1;
    tk::TShape& inner = *Form1->Shape2;
    const int32_t index = rgWhichWay->ItemIndex();
    if (index == 0) {
        ResetHStretch();
        HStretch = UpDown3->Position();
        lblDistNum->SetCaption(std::to_string(HStretch));
        outer.SetWidth(Stretched(outer.Width(), HStretch));
        inner.SetWidth(Stretched(inner.Width(), HStretch));
    } else if (index == 1) {
        ResetVStretch();
        VStretch = UpDown3->Position();
        lblDistNum->SetCaption(std::to_string(VStretch));
        outer.SetHeight(Stretched(outer.Height(), VStretch));
        inner.SetHeight(Stretched(inner.Height(), VStretch));
    }
    Form1->CentreOuterCircle();
    Form1->CentreInnerCircle();
}

void TForm2::rgWhichWayClick(tk::TObject*) {
    // While the panel is being created the direction is left as laid out.
    if (!Visible()) return;
    if (rgWhichWay->ItemIndex() == 0)
        ApplyOrientation("Horizontal");
    else if (rgWhichWay->ItemIndex() == 1)
        ApplyOrientation("Vertical");
}

void TForm2::ApplyOrientation(const std::string& direction) {
    if (direction == "Horizontal") {
        ResetVStretch();
        lblDistNum->SetCaption(std::to_string(HStretch));
    } else {
        ResetHStretch();
        lblDistNum->SetCaption(std::to_string(VStretch));
    }
    UpDown3->SetPosition(0);
    Form1->CentreOuterCircle();
    Form1->CentreInnerCircle();
}
