#include "Errors.h"

#include <cstdio>
#include <deque>

namespace tk::x11 {

namespace {

// The request serials the traps cover, the last open trap's end being 0 until it closes; kept
// until the server has answered past them.
struct Range {
    unsigned long First, Last;
};
std::deque<Range> trapped;
unsigned long lastTrappedFailure = 0;

bool Trapped(unsigned long serial) {
    for (const Range& r : trapped)
        if (serial >= r.First && (r.Last == 0 || serial <= r.Last)) return true;
    return false;
}

int ReportError(Display* display, XErrorEvent* error) {
    if (Trapped(error->serial)) {
        lastTrappedFailure = error->serial;
        return 0;
    }
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "reruzere: X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                 error->minor_code, error->resourceid);
    return 0;
}

int ReportLostConnection(Display*) {
    std::fputs("reruzere: the connection to the X display was lost\n", stderr);
    return 0;
}

// Returning hands the broken connection back to the loop instead of ending the process.
void NoteLostConnection(Display*, void* lost) { *static_cast<bool*>(lost) = true; }

}  // namespace

void WatchErrors(Display* display, bool* lost) {
    XSetErrorHandler(ReportError);
    XSetIOErrorHandler(ReportLostConnection);
    XSetIOErrorExitHandler(display, NoteLostConnection, lost);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), first_(NextRequest(display)) {
    const unsigned long answered = LastKnownRequestProcessed(display);
    while (!trapped.empty() && trapped.front().Last != 0 && trapped.front().Last <= answered) trapped.pop_front();
    trapped.push_back({first_, 0});
}

ErrorTrap::~ErrorTrap() {
    for (Range& r : trapped)
        if (r.First == first_ && r.Last == 0) r.Last = NextRequest(display_) - 1;
}

bool ErrorTrap::Failed() {
    XSync(display_, False);
    return lastTrappedFailure >= first_;
}

}  // namespace tk::x11
