// The Windows entry point: installs the Win32 platform, then runs the platform-neutral program.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/Program.h"
#include "toolkit/Control.h"
#include "toolkit/win32/Win32Platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The C runtime's own split of the command line: the options are plain ASCII words.
    const ProgramOptions options = ParseOptions({__argv + 1, __argv + __argc});
    // A windowed program has no console to print to: the usage comes in a box of its own.
    if (options.Help || !options.Problem.empty()) {
        const std::string text = options.Problem.empty() ? kUsage : options.Problem + ".\n\n" + kUsage;
        MessageBoxA(nullptr, text.c_str(), "Reruzere", options.Help ? MB_ICONINFORMATION : MB_ICONERROR);
        return options.Help ? 0 : 2;
    }
    tk::win32::Win32Platform platform(instance);
    tk::SetPlatform(&platform);
    const int result = RunProgram(options);
    tk::SetPlatform(nullptr);
    return result;
}
