#pragma once
// What the X connection reports outside the normal flow of events. A protocol error is a fault
// worth a line on standard error, except around the few requests that may fail in normal running
// (on a window of another program that may go at any moment): those run inside an ErrorTrap. A lost
// connection is noted, so that the loop can end and the program leave by its normal path.
#include <X11/Xlib.h>

namespace tk::x11 {

// Installs the handlers; lost is set when the connection to the server breaks.
void WatchErrors(Display* display, bool* lost);

// Errors of the requests made while a trap lives are expected: kept, not reported.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    ~ErrorTrap();
    // Waits for the server's answer to every request made so far; true when one of the trap's failed.
    bool Failed();

private:
    Display* display_;
    unsigned long first_;
};

}  // namespace tk::x11
