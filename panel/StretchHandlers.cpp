#include <string>

#include "TelColControls.h"
#include "overlay/CircleSteps.h"
#include "overlay/Overlay.h"

namespace {

// The stretched dimension from the unstretched one; a product that would overflow leaves it unstretched.
int32_t Stretched(int32_t dimension, int32_t percent) { return Scaled(dimension, percent + 100).value_or(dimension); }

// One stretch direction: the circles' dimension it stretches, the one it leaves alone, and its percentage.
struct Axis {
    int32_t (tk::TControl::*stretched)() const;
    void (tk::TControl::*setStretched)(int32_t);
    int32_t (tk::TControl::*unstretched)() const;
    int32_t& percent;
};

Axis Horizontal() { return {&tk::TControl::Width, &tk::TControl::SetWidth, &tk::TControl::Height, HStretch}; }
Axis Vertical() { return {&tk::TControl::Height, &tk::TControl::SetHeight, &tk::TControl::Width, VStretch}; }

void ResetStretch(const Axis& axis) {
    for (tk::TShape* circle : {Form1->Shape1, Form1->Shape2})
        (circle->*axis.setStretched)((circle->*axis.unstretched)());
    axis.percent = 0;
}

}  // namespace

void TForm2::ResetHStretch() { ResetStretch(Horizontal()); }
void TForm2::ResetVStretch() { ResetStretch(Vertical()); }

// Every stretch starts again from the unstretched size, so percentages never compound.
void TForm2::UpDown3Click(tk::TObject*, tk::TUDBtnType) {
    const int32_t index = rgWhichWay->ItemIndex();
    if (index == 0 || index == 1) {
        const Axis axis = index == 0 ? Horizontal() : Vertical();
        ResetStretch(axis);
        axis.percent = UpDown3->Position();
        lblDistNum->SetCaption(std::to_string(axis.percent));
        for (tk::TShape* circle : {Form1->Shape1, Form1->Shape2})
            (circle->*axis.setStretched)(Stretched((circle->*axis.stretched)(), axis.percent));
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
