#pragma once
// Counters for the benchmarks, built only with the RZ_DIAGNOSTICS option: paints of each top-level
// window (its children included) and the GDI objects we make and delete. Another process asks for
// them by sending the message registered as kDiagnosticsMessageName to one of our top-level windows.
// Without the option every hook is an empty inline function, so the program is the same as ever.
#include <windows.h>

namespace tk::win32::diagnostics {

constexpr const char* kDiagnosticsMessageName = "Reruzere.Diagnostics";

// What the query's wParam asks for; the answer is the message's result.
enum Query : WPARAM {
    qPresent = 0,     // kPresent: tells a diagnostic build from a release build, which answers 0
    qGdiMade = 1,     // GDI objects made so far
    qGdiAlive = 2,    // GDI objects made and not yet deleted, read at one moment
    qPaints = 3,      // WM_PAINTs of the top-level window in lParam and its children so far
    qRepaintMicros = 4,  // from the end of the last input handler to the end of the last paint of the
                         // top-level window in lParam (or a child) after it; 0 when none came after it
};
constexpr LRESULT kPresent = 0x525A;

#ifdef RZ_DIAGNOSTICS
void GdiMade(unsigned count = 1);
void GdiDeleted(unsigned count = 1);
void Painted(HWND hwnd);
void PaintEnded(HWND hwnd);
void InputHandled();
// True when message is a query; its answer is then in result.
bool Answer(UINT message, WPARAM query, LPARAM lParam, LRESULT& result);
#else
inline void GdiMade(unsigned = 1) {}
inline void GdiDeleted(unsigned = 1) {}
inline void Painted(HWND) {}
inline void PaintEnded(HWND) {}
inline void InputHandled() {}
inline bool Answer(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
#endif

}  // namespace tk::win32::diagnostics
