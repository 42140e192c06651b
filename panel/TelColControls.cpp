/*
 * Places the control panel beside the screen's centre when it is shown, and ends the program when
 * it is closed.
 */
#include "TelColControls.h"

#include "overlay/Overlay.h"
#include "toolkit/Application.h"

TForm2* Form2 = nullptr;

void TForm2::FormShow(tk::TObject*) {
    tk::Platform& screen = tk::CurrentPlatform();
    SetTop(screen.ScreenHeight() / 2 - Height());
    SetLeft(screen.ScreenWidth() / 2 + 40);
}

void TForm2::FormClose(tk::TObject*, tk::TCloseAction&) {
    Form1->Free(Form1->Timer1);
    tk::Application->Terminate();
}
