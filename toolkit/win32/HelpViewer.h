#pragma once
// Which help file the Windows help viewer is started on, and how. Plain string rules, kept apart
// from the Windows calls so that they can be checked on any machine.
#include <string>

namespace tk::win32 {

// Where a path's last part begins: after its last separator (backslash, slash or colon), or at 0.
inline size_t AfterLastSeparator(const std::string& path) {
    const size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? 0 : at + 1;
}

// The help file's name: the program's file name less its last four characters, with ".chm" appended.
inline std::string HelpFileName(const std::string& modulePath) {
    const std::string name = modulePath.substr(AfterLastSeparator(modulePath));
    return (name.size() > 4 ? name.substr(0, name.size() - 4) : std::string()) + ".chm";
}

// The program's folder: everything up to and including the last separator.
inline std::string ModuleFolder(const std::string& modulePath) {
    return modulePath.substr(0, AfterLastSeparator(modulePath));
}

// The viewer in the Windows folder, so that no hh.exe planted elsewhere is ever run.
inline std::string ViewerPath(const std::string& windowsDirectory) {
    const bool separated = !windowsDirectory.empty() && windowsDirectory.back() == '\\';
    return windowsDirectory + (separated ? "" : "\\") + "hh.exe";
}

// The viewer's command line: its name, a blank and the help file's path, unquoted even with blanks in it.
inline std::string ViewerCommandLine(const std::string& helpFile) { return "hh.exe " + helpFile; }

}  // namespace tk::win32
