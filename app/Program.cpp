#include "Program.h"

#include <algorithm>

#include "collimation/CollimationForm.h"
#include "overlay/Overlay.h"
#include "panel/TelColControls.h"
#include "toolkit/Application.h"

ProgramOptions ParseOptions(const std::vector<std::string>& args) {
    return {.Measure = std::find(args.begin(), args.end(), "--measure") != args.end()};
}

void StartProgram(const ProgramOptions& options) {
    RegisterOverlayLayout();
    RegisterPanelLayout();
    tk::Application->SetTitle("Rerizav Reruzere");
    tk::Application->Initialize();
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(Form2);
    // The measurement comes after the two windows' own start-up and leaves it as it was.
    RegisterCollimationLayout();
    tk::Application->CreateForm(CollimationForm);
    Form2->AddCommand("Measure collimation\tF2", tk::Key::F2, [] { CollimationForm->Toggle(); });
    if (options.Measure) CollimationForm->Show();
}

int RunProgram(const ProgramOptions& options) {
    tk::TApplication application;
    StartProgram(options);
    tk::Application->Run();
    return 0;
}
