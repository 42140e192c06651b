/*
 * Places the three screw markers around the outer circle from the track bar's position, and shows
 * or hides them. PlaceScrews reads the circle's current size, so it must run after a resize.
 */
#include <string>

#include "TelColControls.h"
#include "measure/Screw.h"
#include "overlay/Overlay.h"
#include "overlay/ScrewPlacement.h"

void TForm2::PlaceScrews() {
    lblColScrewPosn->SetCaption(std::to_string(TrackBar1->Position()));
    const int32_t r = ScrewRadius(Form1->Shape1->Width(), Form1->Shape1->Height(), HStretch, VStretch,
                                  Form1->pnlA->Width());
    const std::pair<tk::TPanel*, int32_t> markers[] = {{Form1->pnlA, 1}, {Form1->pnlB, 2}, {Form1->pnlC, 3}};
    for (auto [panel, number] : markers) {
        const tk::Point xy = ScrewOffset(r, rz::measure::MarkerDegrees(number, TrackBar1->Position()));
        // Y is subtracted because window rows grow downward. With a 900-pixel square window,
        // offset (57, 0) puts the 27 x 28 marker at left 494, top 436.
        panel->SetLeft((xy.X - panel->Width() / 2) + Form1->Width() / 2);
        panel->SetTop(Form1->Height() / 2 - (panel->Height() / 2 + xy.Y));
    }
}

void TForm2::TrackBar1Change(tk::TObject*) { PlaceScrews(); }

void TForm2::RadioGroup2Click(tk::TObject*) {
    // No selection, index -1, hides the markers too.
    Form1->pnlA->SetVisible(RadioGroup2->ItemIndex() == 0);
    Form1->pnlB->SetVisible(RadioGroup2->ItemIndex() == 0);
    Form1->pnlC->SetVisible(RadioGroup2->ItemIndex() == 0);
}
