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
        .ShowMarkers = [] { Form2->RadioGroup2->SetItemIndex(0); },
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

const char* const kUsage =
    "usage: reruzere [--measure] [--source DIR | --source indi://HOST[:PORT][/DEVICE] [--expose SECONDS]]\n"
    "                [--log FILE.csv] [--share[=PORT]] [--speak]\n"
    "  Lays two circles and three screw markers over the star on the screen, with a Control Panel.\n"
    "  --measure        open the Collimation window at start (F2 opens and hides it)\n"
    "  --source DIR     measure the frames a capture program saves into DIR\n"
    "  --source indi:// measure the frames of a camera on an INDI server (Linux)\n"
    "  --expose S       with an INDI camera: take S-second exposures instead of only listening\n"
    "  --log FILE.csv   write one line a reading and the guidance to FILE.csv\n"
    "  --share[=PORT]   serve the guidance to a phone's browser (and open the Collimation window)\n"
    "  --speak          say each new instruction aloud\n"
    "  --help           this text\n";

ProgramOptions ParseOptions(const std::vector<std::string>& args) {
    ProgramOptions parsed{.Args = args};
    // The Collimation window reads the values itself when it is made; they are only checked here,
    // so that a mistyped option is said at once rather than silently ignored.
    static constexpr const char* kWithValue[] = {"--source", "--expose", "--log"};
    for (size_t i = 0; i < args.size() && parsed.Problem.empty(); ++i) {
        const std::string& arg = args[i];
        // Sharing to phones and speaking share the Collimation window's guidance: sharing opens it.
        if (arg == "--measure" || arg == "--share" || arg.starts_with("--share=")) parsed.Measure = true;
        else if (arg == "--speak") continue;  // read by the Collimation window
        else if (arg == "--help" || arg == "-h") parsed.Help = true;
        else if (std::find(std::begin(kWithValue), std::end(kWithValue), arg) == std::end(kWithValue))
            parsed.Problem = "unknown option " + arg;
        else if (++i == args.size()) parsed.Problem = arg + " needs a value";
    }
    return parsed;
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
