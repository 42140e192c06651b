#include "Overlay.h"

#include "Nudge.h"
#include "toolkit/Control.h"

TForm1* Form1 = nullptr;

int32_t MoveDir = 0, MinTop = 0, MaxTop = 0, MinLeft = 0, MaxLeft = 0;
int32_t HStretch = 0, VStretch = 0;

void TForm1::FormCreate(tk::TObject*) {
    tk::Platform& screen = tk::CurrentPlatform();
    SetHeight(screen.ScreenHeight() * 90 / 100);
    SetWidth(Height());
    SetTop(screen.ScreenHeight() / 2 - Height() / 2);
    SetLeft(screen.ScreenWidth() / 2 - Width() / 2);
    SetNudgeLimits(*this);
    HStretch = 0;
    VStretch = 0;
}

// The window is see-through and click-through where it is white (the layout's transparent colour)
// by the time this runs, before it is first on screen.
void TForm1::FormShow(tk::TObject*) {
    CentreOuterCircle();
    CentreInnerCircle();
}

void TForm1::FormClose(tk::TObject*, tk::TCloseAction&) { Free(Timer1); }

void TForm1::CentreOuterCircle() { Centre(*Shape1); }
void TForm1::CentreInnerCircle() { Centre(*Shape2); }

// Each half is taken before the subtraction, so the circle's centre lands on the window's.
void TForm1::Centre(tk::TShape& circle) {
    circle.SetLeft(Width() / 2 - circle.Width() / 2);
    circle.SetTop(Height() / 2 - circle.Height() / 2);
}
