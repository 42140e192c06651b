#include "Program.h"

#include "overlay/Overlay.h"
#include "panel/TelColControls.h"
#include "toolkit/Application.h"

void StartProgram() {
    RegisterOverlayLayout();
    RegisterPanelLayout();
    tk::Application->SetTitle("Rerizav Reruzere");
    tk::Application->Initialize();
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(Form2);
}

int RunProgram() {
    tk::TApplication application;
    StartProgram();
    tk::Application->Run();
    return 0;
}
