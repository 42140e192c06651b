#pragma once
// The overlay window: a borderless, colour-keyed square with the two circles and the screw markers.
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/Panel.h"
#include "toolkit/Shape.h"
#include "toolkit/Timer.h"

class TForm1 : public tk::TForm {
public:
    TForm1() : tk::TForm("TForm1") {}

    tk::TShape* Shape1 = Find<tk::TShape>("Shape1");
    tk::TShape* Shape2 = Find<tk::TShape>("Shape2");
    tk::TPanel* pnlA = Find<tk::TPanel>("pnlA");
    tk::TShape* Shape3 = Find<tk::TShape>("Shape3");
    tk::TLabel* Label1 = Find<tk::TLabel>("Label1");
    tk::TPanel* pnlB = Find<tk::TPanel>("pnlB");
    tk::TShape* Shape4 = Find<tk::TShape>("Shape4");
    tk::TLabel* Label2 = Find<tk::TLabel>("Label2");
    tk::TPanel* pnlC = Find<tk::TPanel>("pnlC");
    tk::TShape* Shape5 = Find<tk::TShape>("Shape5");
    tk::TLabel* Label3 = Find<tk::TLabel>("Label3");
    // Cleared when a close handler destroys it.
    tk::TTimer* Timer1 = Find<tk::TTimer>("Timer1");

    void FormCreate(tk::TObject* Sender);
    void FormShow(tk::TObject* Sender);
    void FormClose(tk::TObject* Sender, tk::TCloseAction& CloseAction);
    void Timer1Timer(tk::TObject* Sender);
    void CentreOuterCircle();
    void CentreInnerCircle();

private:
    void Centre(tk::TShape& circle);
};

extern TForm1* Form1;

// Unit-level state of the overlay: the nudge direction and limits, and the circles' stretch in percent.
extern int32_t MoveDir, MinTop, MaxTop, MinLeft, MaxLeft;
extern int32_t HStretch, VStretch;

void RegisterOverlayLayout();
