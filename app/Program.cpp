#include "Program.h"

#include <algorithm>

#include "collimation/CollimationForm.h"
#include "overlay/Overlay.h"
#include "panel/TelColControls.h"
#include "toolkit/Application.h"

namespace {

// The Collimation window and all it holds are made on first use (F2, the panel's system menu
// command, --measure): a run that never measures builds none of it, and its start-up is the two
// windows' alone.
TCollimationForm& Collimation() {
    if (!CollimationForm) {
        RegisterCollimationLayout();
        tk::Application->CreateForm(CollimationForm);
    }
    return *CollimationForm;
}

}  // namespace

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
    Form2->AddCommand("Measure collimation\tF2", tk::Key::F2, [] { Collimation().Toggle(); });
    if (options.Measure) Collimation().Show();
}

int RunProgram(const ProgramOptions& options) {
    tk::TApplication application;
    StartProgram(options);
    tk::Application->Run();
    return 0;
}
