// The benchmarks' hands and eyes inside Wine: it finds a program's two top-level windows by the
// program's image name, reports what can be counted of them from outside, and drives the control
// panel fast by sending mouse messages straight to its controls, found by their rectangles.
// Output is one JSON object on stdout (redirected to a file: Wine's helpers keep pipes open).
//
//   driver stats <image>                 the windows, their counts and the screen size
//   driver hold <image> <arrow> <ms>     press arrow button 1 (left) .. 4 (down), hold, release;
//                                        stats before and after
//   driver grow <image> <count>          clicks on the outer circle's upper arrow, each followed by
//                                        the overlay's repaint (its time from the diagnostic build)
//   driver events <image> <count>        size, colour, stretch and marker clicks in a fixed cycle,
//                                        with stats at checkpoints
//   driver close <image>                 post WM_CLOSE to the captioned window
//
// Counts: the process's GDI and USER objects as GetGuiResources gives them (0 where the platform
// does not keep them), the windows of the process, and, from a diagnostic build of the program,
// its paints and GDI objects made and deleted (toolkit/win32/Diagnostics.h).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/probe/ProcessWindows.h"

#include "toolkit/win32/Diagnostics.h"

namespace {

namespace diag = tk::win32::diagnostics;

constexpr UINT kSendTimeoutMs = 5000;

// The program's visible top-level windows: the borderless one and the captioned one.
struct Target {
    std::wstring image;
    DWORD pid = 0;
    HWND borderless = nullptr;
    HWND captioned = nullptr;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    auto* target = reinterpret_cast<Target*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (!IsWindowVisible(hwnd) || _wcsicmp(ImageOf(pid).c_str(), target->image.c_str()) != 0) return TRUE;
    // The program's application window has no size: it only stands for the program in the taskbar.
    RECT r;
    if (!GetWindowRect(hwnd, &r) || r.right == r.left || r.bottom == r.top) return TRUE;
    target->pid = pid;
    const bool hasCaption = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    (hasCaption ? target->captioned : target->borderless) = hwnd;
    return TRUE;
}

Target Find(const std::wstring& image) {
    Target target{image};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&target));
    return target;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

std::vector<HWND> Descendants(HWND root) {
    std::vector<HWND> found;
    if (root) EnumChildWindows(root, CollectChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The descendant of root whose rectangle in root's client area is (left, top, width, height).
HWND ChildAt(HWND root, int left, int top, int width, int height) {
    for (HWND child : Descendants(root)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, root, reinterpret_cast<POINT*>(&r), 2);
        if (r.left == left && r.top == top && r.right - r.left == width && r.bottom - r.top == height) return child;
    }
    return nullptr;
}

LRESULT Query(HWND hwnd, diag::Query query, LPARAM lParam = 0) {
    static const UINT message = RegisterWindowMessageA(diag::kDiagnosticsMessageName);
    DWORD_PTR answer = 0;
    if (!hwnd || !SendMessageTimeoutW(hwnd, message, query, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer))
        return -1;
    return LRESULT(answer);
}

std::string WindowJson(HWND hwnd) {
    if (!hwnd) return "null";
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    return "{\"hwnd\":" + std::to_string(reinterpret_cast<UINT_PTR>(hwnd)) + ",\"rect\":" + RectJson(outer) +
           ",\"client\":" + RectJson(client) + ",\"children\":" + std::to_string(Descendants(hwnd).size()) + "}";
}

std::string Stats(const Target& t) {
    std::string json = "{\"screen\":[" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "," +
                       std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "],\"pid\":" + std::to_string(t.pid) +
                       ",\"borderless\":" + WindowJson(t.borderless) + ",\"captioned\":" + WindowJson(t.captioned);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, t.pid);
    json += ",\"gui_resources\":{\"gdi\":" + std::to_string(process ? GetGuiResources(process, GR_GDIOBJECTS) : 0) +
            ",\"user\":" + std::to_string(process ? GetGuiResources(process, GR_USEROBJECTS) : 0) + "}";
    if (process) CloseHandle(process);
    json += ",\"diagnostics\":";
    if (Query(t.borderless, diag::qPresent) == diag::kPresent) {
        json += "{\"gdi_made\":" + std::to_string(Query(t.borderless, diag::qGdiMade)) +
                ",\"gdi_alive\":" + std::to_string(Query(t.borderless, diag::qGdiAlive)) +
                ",\"paints_borderless\":" +
                std::to_string(Query(t.borderless, diag::qPaints, reinterpret_cast<LPARAM>(t.borderless))) +
                ",\"paints_captioned\":" +
                std::to_string(Query(t.borderless, diag::qPaints, reinterpret_cast<LPARAM>(t.captioned))) + "}";
    } else {
        json += "null";
    }
    return json + "}";
}

// A control of the panel, by its rectangle in the panel's client area.
struct Control {
    int left, top, width, height;
};
constexpr Control kPanel1{0, 0, 624, 169};  // fills the client area; the colour swatches are drawn on it
constexpr Control kUpDown1{96, 112, 17, 38}, kUpDown2{216, 112, 17, 38}, kUpDown3{368, 112, 17, 38};
constexpr Control kWhichWay{248, 86, 80, 77}, kShowHide{565, 26, 62, 88}, kTrackBar{434, 120, 148, 19};
constexpr Control kArrows[] = {{261, 32, 27, 27}, {287, 4, 27, 27}, {312, 32, 27, 27}, {287, 60, 27, 27}};

// A left click at (x, y) in the control's client area.
struct Click {
    Control control;
    int x, y;
};
// A click on each arrow of an up/down control, on each row of a two-item radio group (the rows
// share what lies below the frame's caption line), on the track bar's channel beyond either end of
// its thumb, and on the swatches' centres.
constexpr int kUpperArrow = 8, kLowerArrow = 30;
constexpr Click kCycle[] = {
    // size
    {kUpDown1, 8, kUpperArrow}, {kUpDown2, 8, kUpperArrow}, {kUpDown1, 8, kLowerArrow}, {kUpDown2, 8, kLowerArrow},
    // colour: outer blue, inner aqua, outer red, inner lime
    {kPanel1, 37, 141}, {kPanel1, 179, 141}, {kPanel1, 15, 141}, {kPanel1, 201, 141},
    // stretch: wider, then taller ("Vertical"), then back
    {kUpDown3, 8, kUpperArrow}, {kWhichWay, 20, 58}, {kUpDown3, 8, kUpperArrow},
    {kUpDown3, 8, kLowerArrow}, {kWhichWay, 20, 30}, {kUpDown3, 8, kLowerArrow},
    // markers: "Show", turn forth and back, "Hide"
    {kShowHide, 20, 35}, {kTrackBar, 146, 9}, {kTrackBar, 146, 9}, {kTrackBar, 1, 9}, {kTrackBar, 1, 9},
    {kShowHide, 20, 66},
};

bool Send(HWND hwnd, UINT message, WPARAM wParam, int x, int y) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(hwnd, message, wParam, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, kSendTimeoutMs, &ignored) != 0;
}

HWND ControlWindow(const Target& t, const Control& c) {
    return ChildAt(t.captioned, c.left, c.top, c.width, c.height);
}

int Fail(const char* why) {
    std::printf("{\"error\":\"%s\"}\n", why);
    return 1;
}

int Hold(const Target& t, int arrow, int ms) {
    HWND button = ControlWindow(t, kArrows[arrow - 1]);
    if (!button) return Fail("arrow button not found");
    const std::string before = Stats(t);
    if (!Send(button, WM_LBUTTONDOWN, MK_LBUTTON, 13, 13)) return Fail("press not delivered");
    Sleep(DWORD(ms));
    if (!Send(button, WM_LBUTTONUP, 0, 13, 13)) return Fail("release not delivered");
    std::printf("{\"before\":%s,\"after\":%s}\n", before.c_str(), Stats(t).c_str());
    return 0;
}

// Clicks on the outer circle's upper arrow, each waiting for the overlay's repaint that follows; the
// diagnostic build also tells how long after the click's handler the repaint ended.
int Grow(const Target& t, int count) {
    HWND arrows = ControlWindow(t, kUpDown1);
    if (!arrows) return Fail("up/down control not found");
    const bool diagnostic = Query(t.borderless, diag::qPresent) == diag::kPresent;
    const LPARAM overlay = reinterpret_cast<LPARAM>(t.borderless);
    std::string steps = "[";
    for (int i = 0; i < count; ++i) {
        const LRESULT paints = diagnostic ? Query(t.borderless, diag::qPaints, overlay) : 0;
        if (!Send(arrows, WM_LBUTTONDOWN, MK_LBUTTON, 8, 8) || !Send(arrows, WM_LBUTTONUP, 0, 8, 8))
            return Fail("click not delivered");
        if (!diagnostic) continue;
        for (int wait = 0; wait < 2000 && Query(t.borderless, diag::qPaints, overlay) == paints; ++wait) Sleep(1);
        steps += (i ? "," : "") + std::to_string(Query(t.borderless, diag::qRepaintMicros, overlay));
    }
    std::printf("{\"repaint_micros\":%s],\"stats\":%s}\n", steps.c_str(), Stats(t).c_str());
    return 0;
}

// Stats before the first click and after every thousandth.
int Events(const Target& t, int count) {
    constexpr int kCycleLength = int(sizeof kCycle / sizeof kCycle[0]);
    HWND windows[kCycleLength];
    for (int i = 0; i < kCycleLength; ++i)
        if (!(windows[i] = ControlWindow(t, kCycle[i].control))) return Fail("control not found");
    std::string checkpoints = "[{\"events\":0,\"stats\":" + Stats(t) + "}";
    for (int i = 0; i < count; ++i) {
        const Click& click = kCycle[i % kCycleLength];
        HWND hwnd = windows[i % kCycleLength];
        if (!Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, click.x, click.y) || !Send(hwnd, WM_LBUTTONUP, 0, click.x, click.y))
            return Fail("click not delivered");
        if ((i + 1) % 1000 == 0 || i + 1 == count)
            checkpoints += ",{\"events\":" + std::to_string(i + 1) + ",\"stats\":" + Stats(t) + "}";
    }
    std::printf("{\"checkpoints\":%s]}\n", checkpoints.c_str());
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args(argv + 1, argv + argc);
    LocalFree(argv);
    if (args.size() < 2) return Fail("usage: driver stats|hold|events|close IMAGE ...");
    const Target target = Find(args[1]);
    if (!target.borderless || !target.captioned) return Fail("the program's two windows were not found");
    if (args[0] == L"stats" && args.size() == 2) {
        std::printf("%s\n", Stats(target).c_str());
        return 0;
    }
    if (args[0] == L"hold" && args.size() == 4) {
        const int arrow = _wtoi(args[2].c_str());
        if (arrow < 1 || arrow > 4) return Fail("arrow must be 1 to 4");
        return Hold(target, arrow, _wtoi(args[3].c_str()));
    }
    if (args[0] == L"events" && args.size() == 3) return Events(target, _wtoi(args[2].c_str()));
    if (args[0] == L"grow" && args.size() == 3) return Grow(target, _wtoi(args[2].c_str()));
    if (args[0] == L"close" && args.size() == 2) {
        const bool posted = PostMessageW(target.captioned, WM_CLOSE, 0, 0) != FALSE;
        std::printf("{\"posted\":%s}\n", posted ? "true" : "false");
        return posted ? 0 : 1;
    }
    return Fail("unknown command");
}
