#include "Program.h"

#include <algorithm>
#include <cstdlib>

#include "collimation/CollimationForm.h"
#include "overlay/Overlay.h"
#include "panel/TelColControls.h"
#include "sources/Camera.h"
#include "sources/Unavailable.h"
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
        .OpenCamera = [](const rz::sources::NamedSource& named) {
            return options.Problem.empty() ? rz::sources::OpenCamera(named) : rz::sources::Unavailable(options.Problem);
        },
    };
}


// The Collimation window and all it holds are made on first use (F2, the panel's system menu
// command, --measure): a run that never measures builds none of it, and its start-up is the two
// windows' alone.
TCollimationForm& Collimation() {
    if (!CollimationForm) {
        RegisterCollimationLayout();
        tk::Application->CreateForm(CollimationForm);
        CollimationForm->SetSurroundings(FormsAround());
        if (options.Source) CollimationForm->SetSource(*options.Source);
        if (!options.Log.empty()) CollimationForm->SetLog(options.Log);
    }
    return *CollimationForm;
}

}  // namespace

ProgramOptions ParseOptions(const std::vector<std::string>& args) {
    ProgramOptions parsed;
    parsed.Measure = std::find(args.begin(), args.end(), "--measure") != args.end();
    // The value after an option; none at the end.
    auto after = [&](const char* option) -> std::optional<std::string> {
        const auto at = std::find(args.begin(), args.end(), option);
        if (at == args.end() || at + 1 == args.end()) return std::nullopt;
        return *(at + 1);
    };
    if (const auto text = after("--source")) {
        parsed.Source = rz::sources::ParseSource(*text);
        if (!parsed.Source) {
            // Measured from nowhere: the window says why, in place of a camera's frames.
            parsed.Problem = *text + " is no source: give a folder or indi://HOST[:PORT][/DEVICE].";
            parsed.Source.emplace().kind = rz::sources::SourceKind::Indi;
        }
    }
    if (const auto path = after("--log")) parsed.Log = *path;
    if (const auto text = after("--expose"); text && parsed.Source) {
        char* end = nullptr;
        const double seconds = std::strtod(text->c_str(), &end);
        if (end == text->c_str() + text->size() && seconds > 0 && seconds <= 3600) parsed.Source->expose = seconds;
        else parsed.Problem = "--expose takes seconds, above 0 and at most 3600.";
    }
    return parsed;
}

void StartProgram(const ProgramOptions& given) {
    options = given;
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
