// The Windows entry point: installs the Win32 platform, then runs the platform-neutral program.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/Program.h"
#include "toolkit/Control.h"
#include "toolkit/win32/Text.h"
#include "toolkit/win32/Win32Platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    tk::win32::Win32Platform platform(instance);
    tk::SetPlatform(&platform);
    std::vector<std::string> args;
    int count = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.push_back(tk::win32::Narrow(argv[i]));
        LocalFree(argv);
    }
    const int result = RunProgram(ParseOptions(args));
    tk::SetPlatform(nullptr);
    return result;
}
