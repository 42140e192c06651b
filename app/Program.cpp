#include "Program.h"

#include <algorithm>

#include "app/Collimation.h"
#include "overlay/Overlay.h"
#include "panel/TelColControls.h"
#include "toolkit/Application.h"
#include "toolkit/Platform.h"

namespace {

ProgramOptions options;

// What the Collimation window reads of the two forms: it knows neither.
Surroundings FormsAround() {
    return {
        .Circles = [] {
            const tk::TShape& outer = *Form1->Shape1;
            const tk::Point corner =
                tk::CurrentPlatform().ClientToScreen(Form1->GetHandle(), {outer.Left(), outer.Top()});
            return tk::Rect{corner.X, corner.Y, corner.X + outer.Width(), corner.Y + outer.Height()};
        },
        .Panel = [] { return tk::Rect{Form2->Left(), Form2->Top(), Form2->Left() + Form2->Width(), Form2->Top() + Form2->Height()}; },
        .PanelClient = [] { return tk::CurrentPlatform().ClientToScreen(Form2->GetHandle(), {0, 0}); },
        .MarkerRotation = [] { return Form2->TrackBar1->Position(); },
        .CirclesWindow = Form1->GetHandle(),
        .PanelWindow = Form2->GetHandle(),
    };
}

// The Collimation window and all it holds are made on first use (F2, the panel's system menu
// command, --measure): a run that never measures builds none of it, and its start-up is the two
// windows' alone. Null where it cannot be had, which the user is told each time it is asked for.
tk::TForm* collimation = nullptr;
tk::TForm* Collimation() {
    if (collimation) return collimation;
    std::string error;
    collimation = OpenCollimationWindow(FormsAround(), options.Args, error);
    if (!collimation)
        tk::CurrentPlatform().ShowMessageBox(Form2->GetHandle(), "The Collimation window cannot be opened: " + error + ".",
                                             "Error", tk::MessageIcon::Error);
    return collimation;
}

}  // namespace

ProgramOptions ParseOptions(const std::vector<std::string>& args) {
    // Sharing to phones shares the Collimation window's guidance: it opens the window too.
    const bool share = std::any_of(args.begin(), args.end(), [](const std::string& arg) { return arg.starts_with("--share"); });
    return {.Measure = share || std::find(args.begin(), args.end(), "--measure") != args.end(), .Args = args};
}

void StartProgram(const ProgramOptions& given) {
    options = given;
    collimation = nullptr;
    RegisterOverlayLayout();
    RegisterPanelLayout();
    tk::Application->SetTitle("Rerizav Reruzere");
    tk::Application->Initialize();
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(Form2);
    // The measurement comes after the two windows' own start-up and leaves it as it was.
    Form2->AddCommand("Measure collimation\tF2", tk::Key::F2, [] {
        tk::TForm* window = Collimation();
        if (!window) return;
        if (window->Visible()) window->Close();
        else window->Show();
    });
    if (tk::TForm* window = options.Measure ? Collimation() : nullptr) window->Show();
}

int RunProgram(const ProgramOptions& options) {
    tk::TApplication application;
    StartProgram(options);
    tk::Application->Run();
    return 0;
}
