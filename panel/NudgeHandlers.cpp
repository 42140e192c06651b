#include "TelColControls.h"
#include "overlay/Nudge.h"
#include "overlay/Overlay.h"

namespace {

// A press starts the motion and makes one step at once. After a close handler has destroyed the
// nudge timer, presses still waiting in the queue do nothing.
void StartNudge(int32_t direction) {
    if (!Form1->Timer1) return;
    MoveDir = direction;
    Form1->Timer1->SetEnabled(true);
    Form1->Timer1Timer(Form1->Timer1);
}

}  // namespace

void TForm2::SpeedButton1MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    StartNudge(ndLeft);
}

void TForm2::SpeedButton2MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    StartNudge(ndUp);
}

void TForm2::SpeedButton3MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    StartNudge(ndRight);
}

void TForm2::SpeedButton4MouseDown(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    StartNudge(ndDown);
}

void TForm2::SpeedButton2MouseUp(tk::TObject*, tk::TMouseButton, tk::TShiftState, int32_t, int32_t) {
    if (Form1->Timer1) Form1->Timer1->SetEnabled(false);
}

void TForm2::RadioGroup1Click(tk::TObject*) {
    static constexpr uint32_t kIntervals[] = {50, 20, 1};  // "Slow", "Medium", "Fast"
    const int32_t index = RadioGroup1->ItemIndex();
    if (index < 0 || index > 2 || !Form1->Timer1) return;
    Form1->Timer1->SetInterval(kIntervals[index]);
}
