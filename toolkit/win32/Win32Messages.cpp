// The window procedure: Windows messages of our windows, handed to the control that owns the window.
#include <windowsx.h>

#include "Diagnostics.h"
#include "SystemMenu.h"
#include "Text.h"
#include "Win32Platform.h"
#include "Win32Surface.h"

namespace tk::win32 {

namespace {

TShiftState KeyShift() {
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

TShiftState MouseShift(WPARAM keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (keys & MK_RBUTTON) shift |= ssRight;
    if (keys & MK_MBUTTON) shift |= ssMiddle;
    return shift;
}

// Client coordinates; negative outside the window while the mouse is captured.
Point MousePoint(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

LRESULT CALLBACK Win32Platform::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* data = reinterpret_cast<WindowData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (!data) return DefWindowProcW(hwnd, message, wParam, lParam);
    return data->Owner->HandleMessage(hwnd, *data, message, wParam, lParam);
}

LRESULT CALLBACK Win32Platform::AppProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        return self->HandleAppMessage(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32Platform::HandleAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        Tick(wParam);
        return 0;
    case WM_CLOSE:
        // Closing the program's entry ends the program as closing its main form does.
        if (main_) SendMessageW(main_, WM_CLOSE, 0, 0);
        return 0;
    case WM_SIZE:
        // Windows hides the owned windows of a minimised window and shows them again by itself; Wine
        // does not. Only the forms hidden here are shown again.
        if (wParam == SIZE_MINIMIZED) ShowForms(false);
        else if (wParam == SIZE_RESTORED) ShowForms(true);
        return 0;
    case WM_ACTIVATE:
        // The application window is never seen: coming to it comes to the main form, in front, once this
        // activation has run its course (the forms of a program being restored are not back yet).
        if (LOWORD(wParam) != WA_INACTIVE) PostMessageW(app_, HandOn, 0, 0);
        return 0;
    case HandOn:
        if (main_ && IsWindowVisible(main_) && GetForegroundWindow() == app_) BringToForeground(Handle(main_));
        return 0;
    default:
        return DefWindowProcW(app_, message, wParam, lParam);
    }
}

void Win32Platform::ShowForms(bool show) {
    for (auto& [hwnd, data] : windows_) {
        if (!data->TopLevel || data->HiddenWithApp != show || (!show && !IsWindowVisible(hwnd))) continue;
        data->HiddenWithApp = !show;
        ShowWindow(hwnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

LRESULT Win32Platform::HandleMessage(HWND hwnd, WindowData& data, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT answer; diagnostics::Answer(message, wParam, lParam, answer)) return answer;
    NativeSink* sink = data.Sink;
    if (message == WM_PAINT) {
        diagnostics::Painted(hwnd);
        if (sink) PaintWindow(hwnd, *sink, gdi_, parts_);
        else ValidateRect(hwnd, nullptr);
        diagnostics::PaintEnded(hwnd);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;  // WM_PAINT covers every pixel; erasing first would flicker
    if (!sink) return DefWindowProcW(hwnd, message, wParam, lParam);

    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        // Pressing does not move the focus here: the toolkit decides which control takes it.
        const TMouseButton button = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ? TMouseButton::mbLeft
                                    : message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ? TMouseButton::mbRight
                                                                                            : TMouseButton::mbMiddle;
        const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
        if (down) sink->NativeMouseDown(button, MouseShift(wParam), MousePoint(lParam));
        else sink->NativeMouseUp(button, MouseShift(wParam), MousePoint(lParam));
        diagnostics::InputHandled();
        return 0;
    }
    case WM_MOUSEMOVE:
        if (!data.TrackingLeave) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
            data.TrackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        sink->NativeMouseMove(MouseShift(wParam), MousePoint(lParam));
        return 0;
    case WM_MOUSELEAVE:
        data.TrackingLeave = false;
        sink->NativeMouseLeave();
        return 0;
    case WM_CAPTURECHANGED:
        sink->NativeCaptureLost();
        return 0;
    case WM_KEYDOWN:
        if (sink->NativeKeyDown(int(wParam), KeyShift())) return 0;
        break;
    case WM_SYSKEYDOWN:
        // Alt with a key: a mnemonic. What the toolkit leaves alone (Alt+F4, Alt+Space) is the system's.
        data.SysKeyUsed = sink->NativeKeyDown(int(wParam), KeyShift());
        if (data.SysKeyUsed) return 0;
        break;
    case WM_SYSCHAR:
        // The character of a used Alt key would otherwise look for a menu item and beep.
        if (data.SysKeyUsed) return 0;
        break;
    case WM_CHAR: {
        const wchar_t unit = wchar_t(wParam);
        if (unit >= 0xD800 && unit < 0xDC00) {
            data.HighSurrogate = unit;
            return 0;
        }
        std::wstring typed;
        if (unit >= 0xDC00 && unit < 0xE000 && data.HighSurrogate) typed += data.HighSurrogate;
        data.HighSurrogate = 0;
        typed += unit;
        // Control characters (Backspace, Enter, Escape, Ctrl with a letter) come as keys.
        if (unit >= 0x20 && unit != 0x7F) sink->NativeText(Narrow(typed));
        return 0;
    }
    case WM_SETFOCUS:
        sink->NativeFocusChanged(true);
        return 0;
    case WM_KILLFOCUS:
        sink->NativeFocusChanged(false);
        return 0;
    case WM_ACTIVATE:
        // An activated window comes to the front, as on Windows; without a window manager Wine
        // leaves the stacking alone.
        if (data.TopLevel && LOWORD(wParam) != WA_INACTIVE)
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The form gives the focus back to the control that had it; the default would focus the window.
        if (data.TopLevel && LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && sink->NativeActivated()) return 0;
        break;
    case WM_SYSCOMMAND:
        // A form minimises the whole program, which has one entry; the forms go with it.
        if (data.TopLevel && (wParam & 0xFFF0) == SC_MINIMIZE) {
            ShowWindow(app_, SW_MINIMIZE);
            return 0;
        }
        if (const std::optional<int32_t> command = ChosenMenuCommand(wParam); data.TopLevel && command) {
            sink->NativeCommand(*command);
            return 0;
        }
        break;
    case WM_CLOSE:
        // The toolkit decides whether the window hides or the program ends.
        if (data.TopLevel) {
            sink->NativeCloseRequest();
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED:
        // A minimised window is parked far off screen; that is no position of the form's.
        if (data.TopLevel && !data.PlacingItself && !IsIconic(hwnd) &&
            !(reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_NOMOVE)) {
            RECT outer;
            GetWindowRect(hwnd, &outer);
            sink->NativeMoved({outer.left, outer.top});
        }
        break;
    case WM_THEMECHANGED:
        parts_.ThemeChanged();
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace tk::win32
