// The Linux entry point: opens the X display, installs the X11 platform, then runs the
// platform-neutral program.
#include <X11/Xlib.h>

#include <cstdio>

#include "app/Program.h"
#include "app/ScreenReaderModule.h"
#include "app/icon/IconImage.h"
#include "toolkit/Control.h"
#include "toolkit/x11/X11Platform.h"

int main(int argc, char** argv) {
    const ProgramOptions options = ParseOptions({argv + 1, argv + argc});
    // Said before the display is opened: the usage needs none.
    if (options.Help) return std::fputs(kUsage, stdout), 0;
    if (!options.Problem.empty()) return std::fprintf(stderr, "reruzere: %s\n%s", options.Problem.c_str(), kUsage), 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "reruzere: cannot open the X display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    if (!tk::x11::Fonts::AnyFace(display, DefaultScreen(display))) {
        std::fputs("reruzere: no font can be found; install a font such as fonts-liberation\n", stderr);
        XCloseDisplay(display);
        return 1;
    }
    int result = 0;
    {
        tk::x11::X11Platform platform(display, MainIconImage(), ScreenReaderFromModule);
        platform.WarnAboutOldXwayland();
        tk::SetPlatform(&platform);
        result = RunProgram(options);
        if (platform.ConnectionLost()) result = 1;
        tk::SetPlatform(nullptr);
    }
    XCloseDisplay(display);
    return result;
}
