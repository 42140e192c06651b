/*
 * Gathers pointers to the panel's controls by name and declares the handlers that answer them. The
 * base form is built first, then the member initializers run in declaration order, so every lookup
 * is done by the time the constructor ends. Methods that take a Sender have the shape of toolkit
 * events, while the helpers without one can be called directly by other methods. Form2 is the
 * global pointer through which other code can reach the panel.
 */
#pragma once
// The control panel: every control of the program, acting on the overlay.
#include <string>

#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioGroup.h"
#include "toolkit/Shape.h"
#include "toolkit/SpeedButton.h"
#include "toolkit/TrackBar.h"
#include "toolkit/UpDown.h"

class TForm2 : public tk::TForm {
public:
    // The base receives this name before the initializers below call Find.
    TForm2() : tk::TForm("TForm2") {}

    // The name is a run-time string, so the compiler cannot catch a misspelled one: when a control
    // is renamed, its string must change too.
    tk::TPanel* Panel1 = Find<tk::TPanel>("Panel1");
    tk::TRadioGroup* rgWhichWay = Find<tk::TRadioGroup>("rgWhichWay");
    // The handler of this group stands with the screw markers below, that of RadioGroup1 with the
    // nudge motion.
    tk::TRadioGroup* RadioGroup2 = Find<tk::TRadioGroup>("RadioGroup2");
    tk::TLabel* Label4 = Find<tk::TLabel>("Label4");
    tk::TLabel* Label2 = Find<tk::TLabel>("Label2");
    tk::TLabel* Label3 = Find<tk::TLabel>("Label3");
    tk::TLabel* Label5 = Find<tk::TLabel>("Label5");
    tk::TLabel* Label6 = Find<tk::TLabel>("Label6");
    tk::TLabel* Label7 = Find<tk::TLabel>("Label7");
    // The shape numbers jump from 2 to 9. Each of the eight shapes has a MouseDown handler of its
    // own below, so a new swatch needs both a field and a handler.
    tk::TShape* Shape1 = Find<tk::TShape>("Shape1");
    tk::TShape* Shape2 = Find<tk::TShape>("Shape2");
    tk::TShape* Shape9 = Find<tk::TShape>("Shape9");
    tk::TShape* Shape10 = Find<tk::TShape>("Shape10");
    tk::TShape* Shape11 = Find<tk::TShape>("Shape11");
    tk::TShape* Shape12 = Find<tk::TShape>("Shape12");
    tk::TShape* Shape13 = Find<tk::TShape>("Shape13");
    tk::TShape* Shape14 = Find<tk::TShape>("Shape14");
    tk::TLabel* Label9 = Find<tk::TLabel>("Label9");
    tk::TLabel* lblDistNum = Find<tk::TLabel>("lblDistNum");
    tk::TUpDown* UpDown1 = Find<tk::TUpDown>("UpDown1");
    tk::TUpDown* UpDown2 = Find<tk::TUpDown>("UpDown2");
    tk::TRadioGroup* RadioGroup1 = Find<tk::TRadioGroup>("RadioGroup1");
    tk::TButton* Button1 = Find<tk::TButton>("Button1");
    // Its handler belongs to the stretch, unlike those of UpDown1 and UpDown2, which serve size
    // and colour.
    tk::TUpDown* UpDown3 = Find<tk::TUpDown>("UpDown3");
    tk::TTrackBar* TrackBar1 = Find<tk::TTrackBar>("TrackBar1");
    tk::TLabel* Label11 = Find<tk::TLabel>("Label11");
    tk::TLabel* Label12 = Find<tk::TLabel>("Label12");
    tk::TLabel* Label13 = Find<tk::TLabel>("Label13");
    tk::TLabel* Label10 = Find<tk::TLabel>("Label10");
    tk::TLabel* lblColScrewPosn = Find<tk::TLabel>("lblColScrewPosn");
    tk::TSpeedButton* SpeedButton1 = Find<tk::TSpeedButton>("SpeedButton1");
    tk::TSpeedButton* SpeedButton2 = Find<tk::TSpeedButton>("SpeedButton2");
    tk::TSpeedButton* SpeedButton3 = Find<tk::TSpeedButton>("SpeedButton3");
    tk::TSpeedButton* SpeedButton4 = Find<tk::TSpeedButton>("SpeedButton4");
    tk::TPanel* Panel3 = Find<tk::TPanel>("Panel3");
    tk::TLabel* Label14 = Find<tk::TLabel>("Label14");
    tk::TPanel* Panel2 = Find<tk::TPanel>("Panel2");
    tk::TLabel* Label1 = Find<tk::TLabel>("Label1");

    // Window lifecycle and start-up settings.
    void FormCreate(tk::TObject* Sender);
    // Uses the panel's own height, so its bottom edge lands at mid-screen and its left edge 40 to
    // the right of the centre. On a 1920 by 1080 screen a panel 400 high gets top 540 - 400 = 140
    // and left 960 + 40 = 1000.
    void FormShow(tk::TObject* Sender);
    // Hands Timer1 to Form1->Free before it asks the application to terminate, so Form1 must still
    // exist at that moment. CloseAction is left as it came.
    void FormClose(tk::TObject* Sender, tk::TCloseAction& CloseAction);

    // Nudge motion.
    void SpeedButton1MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void SpeedButton2MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void SpeedButton3MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void SpeedButton4MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    // The one mouse-up handler, beside four for mouse-down.
    void SpeedButton2MouseUp(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void RadioGroup1Click(tk::TObject* Sender);

    // Circle size and colour.
    void UpDown1Click(tk::TObject* Sender, tk::TUDBtnType Button);
    void UpDown2Click(tk::TObject* Sender, tk::TUDBtnType Button);
    // One per colour swatch.
    void Shape1MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void Shape2MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void Shape9MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void Shape10MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void Shape11MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void Shape12MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void Shape13MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);
    void Shape14MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int32_t X, int32_t Y);

    // Circle stretch.
    void UpDown3Click(tk::TObject* Sender, tk::TUDBtnType Button);
    void rgWhichWayClick(tk::TObject* Sender);
    // Takes the direction as text and no Sender, so it can be applied without a click.
    void ApplyOrientation(const std::string& direction);
    void ResetHStretch();
    void ResetVStretch();

    // Screw markers.
    void PlaceScrews();
    void TrackBar1Change(tk::TObject* Sender);
    void RadioGroup2Click(tk::TObject* Sender);

    // Help.
    void Button1Click(tk::TObject* Sender);
    void ShowHelpFile();
};

// Starts as nullptr, so code that may run before it is assigned must check it.
extern TForm2* Form2;

// A free function, so it can be called before a TForm2 exists.
void RegisterPanelLayout();
