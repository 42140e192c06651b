#pragma once
// Counters for the benchmarks, built only with the RZ_DIAGNOSTICS option: paints of each top-level
// window (its children included), new shapes of a colour-keyed window, and the time from the end
// of the last input handler to the end of the paint after it. After each round of painting they
// are published on the painted top-level windows as the CARDINAL[3] property
// _RERUZERE_DIAGNOSTICS (paints, shapes, microseconds), where another process reads them.
// Without the option every hook is an empty inline function, so the program is the same as ever.
#include <X11/Xlib.h>

namespace tk::x11::diagnostics {

#ifdef RZ_DIAGNOSTICS
void InputHandled();
void Painted(Window top);
void Shaped(Window top);
void Publish(Display* display, Window top);
#else
inline void InputHandled() {}
inline void Painted(Window) {}
inline void Shaped(Window) {}
inline void Publish(Display*, Window) {}
#endif

}  // namespace tk::x11::diagnostics
