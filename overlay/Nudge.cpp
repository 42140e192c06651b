/*
 * Fixes how far the overlay may travel from its start, then moves it a pixel at a time in the
 * direction the panel's buttons store in MoveDir.
 */
#include "Nudge.h"

#include "Overlay.h"

void SetNudgeLimits(const TForm1& overlay) {
    // The limits let half the window leave the screen: top 50 and height 900 allow -400 to 500.
    MinTop = overlay.Top() - overlay.Height() / 2;
    MaxTop = overlay.Height() / 2 + overlay.Top();
    MinLeft = -overlay.Width() / 2;
    MaxLeft = tk::CurrentPlatform().ScreenWidth() - overlay.Width() / 2;
}

void TForm1::Timer1Timer(tk::TObject*) {
    // The tests are strict, so each limit is reached exactly and never passed.
    switch (MoveDir) {
    case ndUp:
        if (Top() > MinTop) SetTop(Top() - 1);
        break;
    case ndLeft:
        if (Left() > MinLeft) SetLeft(Left() - 1);
        break;
    case ndRight:
        if (Left() < MaxLeft) SetLeft(Left() + 1);
        break;
    case ndDown:
        if (Top() < MaxTop) SetTop(Top() + 1);
        break;
    default:
        break;
    }
}
