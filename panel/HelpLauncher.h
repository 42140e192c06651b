#pragma once
// Where the help file lies, from the running program's path.
#include <string>

// The file name less its last four characters, with ".chm" appended.
std::string HelpFileName(const std::string& modulePath);
// Everything up to and including the last separator (backslash, slash or colon).
std::string ModuleFolder(const std::string& modulePath);
