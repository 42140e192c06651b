#pragma once
// How the Windows help viewer is started on a help file. Plain string rules, kept apart from the
// Windows calls so that they can be checked on any machine.
#include <string>

namespace tk::win32 {

// The viewer in the Windows folder, so that no hh.exe planted elsewhere is ever run.
inline std::string ViewerPath(const std::string& windowsDirectory) {
    const bool separated = !windowsDirectory.empty() && windowsDirectory.back() == '\\';
    return windowsDirectory + (separated ? "" : "\\") + "hh.exe";
}

// The viewer's command line: its name, a blank and the help file's path, unquoted even with blanks in it.
inline std::string ViewerCommandLine(const std::string& helpFile) { return "hh.exe " + helpFile; }

}  // namespace tk::win32
