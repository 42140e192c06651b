#include "Errors.h"

#include <cstdio>
#include <deque>

namespace tk::x11 {

namespace {

// The request serials the traps on a connection cover, an open trap's end being 0 until it
// closes; kept until the server has answered past them.
struct Range {
    Display* Connection;
    unsigned long First, Last;
    bool Failed = false;
};
std::deque<Range> trapped;

// The latest trap that began at that serial (traps in a row with no request between begin at the
// same one), among those still open if asked.
Range* Find(Display* display, unsigned long first, bool open) {
    for (auto r = trapped.rbegin(); r != trapped.rend(); ++r)
        if (r->Connection == display && r->First == first && (!open || r->Last == 0)) return &*r;
    return nullptr;
}

int ReportError(Display* display, XErrorEvent* error) {
    // Every trap that covers the request is told, a trap opened inside another one included.
    bool expected = false;
    for (Range& r : trapped)
        if (r.Connection == display && error->serial >= r.First && (r.Last == 0 || error->serial <= r.Last)) {
            r.Failed = true;
            expected = true;
        }
    if (expected) return 0;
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
    // A new connection may sit where an old one did; the old one's serials mean nothing now.
    std::erase_if(trapped, [display](const Range& r) { return r.Connection == display; });
    XSetErrorHandler(ReportError);
    XSetIOErrorHandler(ReportLostConnection);
    XSetIOErrorExitHandler(display, NoteLostConnection, lost);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), first_(NextRequest(display)) {
    const unsigned long answered = LastKnownRequestProcessed(display);
    std::erase_if(trapped,
                  [&](const Range& r) { return r.Connection == display && r.Last != 0 && r.Last <= answered; });
    trapped.push_back({display, first_, 0});
}

ErrorTrap::~ErrorTrap() {
    if (Range* r = Find(display_, first_, true)) r->Last = NextRequest(display_) - 1;
}

bool ErrorTrap::Failed() {
    XSync(display_, False);
    const Range* r = Find(display_, first_, true);
    return r && r->Failed;
}

}  // namespace tk::x11
