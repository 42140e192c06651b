// The Windows entry point: installs the Win32 platform, then runs the platform-neutral program.
#include <windows.h>

#include <cstdlib>

#include "app/Program.h"
#include "toolkit/Control.h"
#include "toolkit/win32/Win32Platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    tk::win32::Win32Platform platform(instance);
    tk::SetPlatform(&platform);
    // The C runtime's own split of the command line: the options are plain ASCII words.
    const int result = RunProgram(ParseOptions({__argv + 1, __argv + __argc}));
    tk::SetPlatform(nullptr);
    return result;
}
