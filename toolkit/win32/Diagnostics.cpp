/*
 * Keeps running totals in globals that the hooks update, and hands them out when Answer recognises
 * the registered message. InputHandled stamps the time PaintEnded measures from, so no repaint
 * time is stored before the first input. Paint figures are filed under the root window, so a query
 * finds them only by a top-level handle.
 */
#include "Diagnostics.h"

#include <map>

namespace tk::win32::diagnostics {

namespace {

LRESULT gdiMade = 0, gdiDeleted = 0;
std::map<HWND, LRESULT> paints;  // by top-level window
LARGE_INTEGER inputEnd{};        // when the last input handler returned
std::map<HWND, LRESULT> repaintMicros;  // by top-level window

LONGLONG Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

}  // namespace

void GdiMade(unsigned count) { gdiMade += count; }

void GdiDeleted(unsigned count) { gdiDeleted += count; }

void Painted(HWND hwnd) { ++paints[GetAncestor(hwnd, GA_ROOT)]; }

void InputHandled() { inputEnd.QuadPart = Now(); }

void PaintEnded(HWND hwnd) {
    if (!inputEnd.QuadPart) return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // A later paint overwrites the figure, so it grows to span the last one. 5,000 ticks at
    // 10,000,000 a second give 500.
    repaintMicros[GetAncestor(hwnd, GA_ROOT)] = LRESULT((Now() - inputEnd.QuadPart) * 1'000'000 / frequency.QuadPart);
}

bool Answer(UINT message, WPARAM query, LPARAM lParam, LRESULT& result) {
    static const UINT registered = RegisterWindowMessageA(kDiagnosticsMessageName);
    // Registration returns 0 on failure, which would otherwise match WM_NULL.
    if (registered == 0 || message != registered) return false;
    switch (query) {
    case qPresent: result = kPresent; break;
    case qGdiMade: result = gdiMade; break;
    case qGdiAlive: result = gdiMade - gdiDeleted; break;
    case qPaints: {
        const auto it = paints.find(reinterpret_cast<HWND>(lParam));
        result = it == paints.end() ? 0 : it->second;
        break;
    }
    case qRepaintMicros: {
        const auto it = repaintMicros.find(reinterpret_cast<HWND>(lParam));
        result = it == repaintMicros.end() ? 0 : it->second;
        break;
    }
    default: result = 0; break;
    }
    return true;
}

}  // namespace tk::win32::diagnostics
