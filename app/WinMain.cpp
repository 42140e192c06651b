// The Windows entry point: installs the Win32 platform, then runs the platform-neutral program.
#include <windows.h>

#include "app/Program.h"
#include "toolkit/Control.h"
#include "toolkit/win32/Win32Platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    tk::win32::Win32Platform platform(instance);
    tk::SetPlatform(&platform);
    const int result = RunProgram();
    tk::SetPlatform(nullptr);
    return result;
}
