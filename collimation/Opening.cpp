/*
 * Turns the command line into options and builds the window from them. Parsing does not stop at a
 * bad value: it leaves a sentence in Problem, which then takes the place of every camera the
 * window tries to open. Options not given leave the form's own settings untouched.
 */
#include "Opening.h"

#include <algorithm>
#include <cstdlib>

#include "CollimationForm.h"
#include "Texts.h"
#include "sources/Camera.h"
#include "sources/Unavailable.h"
#include "toolkit/Application.h"

CollimationOptions ParseCollimationOptions(const std::vector<std::string>& args) {
    CollimationOptions parsed;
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
    parsed.PixelUm = after("--pixel-um").value_or("");
    parsed.FRatio = after("--f-ratio").value_or("");
    // Comes after --source because the exposure is stored in the source; without one, --expose is
    // ignored.
    if (const auto text = after("--expose"); text && parsed.Source) {
        parsed.Source->expose = NumberWithin(*text, 0, 3600);
        if (!parsed.Source->expose) parsed.Problem = "--expose takes seconds, above 0 and at most 3600.";
    }
    for (const std::string& arg : args) {
        if (arg == "--speak") parsed.Speak = true;
        else if (arg == "--share") parsed.Share = 0;
        else if (arg.starts_with("--share=")) {
            char* end = nullptr;
            const long port = std::strtol(arg.c_str() + 8, &end, 10);
            // The number starts after the 8 characters of "--share=". 8080 is taken; "80a" stops
            // early, an empty value reads no digit and 70000 is out of range, so each sets Problem
            // and leaves Share as it was.
            if (*end == '\0' && end != arg.c_str() + 8 && port > 0 && port < 65536) parsed.Share = int32_t(port);
            else parsed.Problem = "--share takes a port, from 1 to 65535.";
        }
    }
    return parsed;
}

tk::TForm& MakeCollimationWindow(Surroundings around, const std::vector<std::string>& args) {
    const CollimationOptions options = ParseCollimationOptions(args);
    // The problem is copied into the function, which outlives the options here.
    around.OpenCamera = [problem = options.Problem](const rz::sources::NamedSource& named) {
        return problem.empty() ? rz::sources::OpenCamera(named) : rz::sources::Unavailable(problem);
    };
    RegisterCollimationLayout();
    // Sets CollimationForm, which the calls below use; the surroundings go in first, so the way to
    // open cameras is there before a source is set.
    tk::Application->CreateForm(CollimationForm);
    CollimationForm->SetSurroundings(std::move(around));
    if (options.Source) CollimationForm->SetSource(*options.Source);
    if (!options.Log.empty()) CollimationForm->SetLog(options.Log);
    if (!options.PixelUm.empty() || !options.FRatio.empty()) CollimationForm->SetOptics(options.PixelUm, options.FRatio);
    if (options.Share) CollimationForm->SetShare(*options.Share);
    if (options.Speak) CollimationForm->SetSpeak();
    return *CollimationForm;
}
