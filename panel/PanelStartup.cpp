#include "TelColControls.h"

// The start-up settings: slowest speed, markers hidden and placed for rotation 0, captions in the
// circles' colours. Setting an ItemIndex raises the group's click as well; the explicit calls
// repeat it with the same result.
void TForm2::FormCreate(tk::TObject*) {
    RadioGroup1->SetItemIndex(0);
    RadioGroup1Click(RadioGroup1);
    rgWhichWayClick(rgWhichWay);
    RadioGroup2->SetItemIndex(1);
    RadioGroup2Click(RadioGroup2);
    PlaceScrews();
    Label2->SetFontColor(tk::clRed);
    Label3->SetFontColor(tk::clLime);
}
