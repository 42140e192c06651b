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

std::string ViewerPath(const std::string& windowsDirectory) {
    const bool separated = !windowsDirectory.empty() && windowsDirectory.back() == '\\';
    return windowsDirectory + (separated ? "" : "\\") + "hh.exe";
}

void TForm2::Button1Click(tk::TObject*) { ShowHelpFile(HelpFileName(tk::CurrentPlatform().ModulePath())); }

void TForm2::ShowHelpFile(const std::string& name) {
    tk::Platform& platform = tk::CurrentPlatform();
    tk::ProcessStart started;
    try {
        // The viewer gets the same command line as ever; only where it is found is fixed.
        const std::string commandLine = "hh.exe " + ModuleFolder(platform.ModulePath()) + name;
        started = platform.StartProcess(ViewerPath(platform.WindowsDirectory()), commandLine);
    } catch (const std::exception&) {
        started = {};
    }
    platform.CloseProcessHandles(started);
    if (!started.Started)
        platform.ShowMessageBox(GetHandle(), "Problem locating << " + name + " >>", "Error", tk::MessageIcon::Error);
}
