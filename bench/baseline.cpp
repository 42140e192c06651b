// The floor for any Win32 program under the same platform: two plain windows of the program's
// sizes at the program's places and a plain message loop, nothing else. The benchmarks compare
// the program's start-up time and memory with this one's.
//
//   baseline <left> <top> <side> <left> <top> <client width> <client height>
//
// The first window is a borderless side x side popup, the second a captioned window of fixed
// size with the given client area. Closing either ends the program.

#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc != 8) return 2;
    int value[7];
    for (int i = 0; i < 7; ++i) value[i] = std::atoi(__argv[i + 1]);

    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "BaselineWindow";
    RegisterClassA(&wc);

    HWND popup = CreateWindowExA(0, wc.lpszClassName, "popup", WS_POPUP, value[0], value[1], value[2], value[2],
                                 nullptr, nullptr, instance, nullptr);
    const DWORD captioned = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer{0, 0, value[5], value[6]};
    AdjustWindowRectEx(&outer, captioned, FALSE, 0);
    HWND panel = CreateWindowExA(0, wc.lpszClassName, "captioned", captioned, value[3], value[4],
                                 outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance,
                                 nullptr);
    ShowWindow(popup, SW_SHOW);
    ShowWindow(panel, SW_SHOW);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
