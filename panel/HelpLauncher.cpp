#include "HelpLauncher.h"

#include <exception>

#include "TelColControls.h"

namespace {
size_t AfterLastSeparator(const std::string& path) {
    const size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? 0 : at + 1;
}
}  // namespace

std::string HelpFileName(const std::string& modulePath) {
    const std::string name = modulePath.substr(AfterLastSeparator(modulePath));
    return (name.size() > 4 ? name.substr(0, name.size() - 4) : std::string()) + ".chm";
}

std::string ModuleFolder(const std::string& modulePath) { return modulePath.substr(0, AfterLastSeparator(modulePath)); }

void TForm2::Button1Click(tk::TObject*) { ShowHelpFile(HelpFileName(tk::CurrentPlatform().ModulePath())); }

void TForm2::ShowHelpFile(const std::string& name) {
    tk::Platform& platform = tk::CurrentPlatform();
    tk::HelpOpening opening;
    try {
        // The viewer is started on the help file beside the program, without waiting for it.
        opening = platform.OpenHelp(ModuleFolder(platform.ModulePath()) + name);
    } catch (const std::exception&) {
        opening = {};
    }
    if (opening.Opened) return;
    const std::string text = !opening.Cause.empty()
                                 ? opening.Cause
                                 : "Problem locating << " + (opening.Missing.empty() ? name : opening.Missing) + " >>";
    platform.ShowMessageBox(GetHandle(), text, "Error", tk::MessageIcon::Error);
}
