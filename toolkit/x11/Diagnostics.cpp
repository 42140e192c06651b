/*
 * Keeps paint and shape counts per window and the time of the last handled input, and writes them
 * to a window property on Publish. A window's entry starts at zero when it is first touched.
 */
#include "Diagnostics.h"

#include <X11/Xatom.h>

#include <chrono>
#include <map>

namespace tk::x11::diagnostics {

namespace {

using Clock = std::chrono::steady_clock;

struct Counters {
    long Paints = 0, Shapes = 0;
};
std::map<Window, Counters> counters;
Clock::time_point inputEnd;

}  // namespace

void InputHandled() { inputEnd = Clock::now(); }

void Painted(Window top) { ++counters[top].Paints; }

void Shaped(Window top) { ++counters[top].Shapes; }

void Publish(Display* display, Window top) {
    // The paint's requests have reached the server when the time is taken.
    XSync(display, False);
    // A default time point means no input has been handled yet, which is published as 0.
    const long micros =
        inputEnd == Clock::time_point{}
            ? 0
            : long(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - inputEnd).count());
    const Counters& c = counters[top];
    // Xlib takes format 32 data as an array of long, even where long has 64 bits.
    const long values[] = {c.Paints, c.Shapes, micros};
    XChangeProperty(display, top, XInternAtom(display, "_RERUZERE_DIAGNOSTICS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(values), 3);
}

}  // namespace tk::x11::diagnostics
