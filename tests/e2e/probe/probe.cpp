// Test helper run under Wine beside the program: it reports what another process's
// windows look like from inside Windows (styles, owner, rectangles, layering, focus),
// asks a window to close, minimise or restore, reads a file's version resource, and can
// play a plain window that logs the clicks it receives or one that shows a star. Output
// is JSON on stdout; the test harness redirects it to a file, since Wine's helper
// processes would keep a pipe open.
//
//   probe windows <image name>     top-level windows of every process with that image
//   probe close <hwnd>             post WM_CLOSE to the window
//   probe minimize <hwnd>          post the system command a minimise box or the
//   probe restore <hwnd>           taskbar sends (SC_MINIMIZE, SC_RESTORE)
//   probe raise <hwnd>             put the window on top without activating it, so that
//                                  all of it shows on a screen without a window manager
//   probe move <hwnd> <x> <y>      move the window's outer corner there, as a user's drag would
//   probe children <hwnd>          the window's child windows (all levels) with their class,
//                                  text, rectangle in its client coordinates and whether
//                                  it is a static control showing an icon
//   probe version <file>           fixed version info and the 040904E4 string table
//   probe catch <log> <x> <y> <w> <h> <rrggbb>
//                                  a never-activating window filling the rectangle with
//                                  the colour; appends "down x y" / "up x y" (screen
//                                  coordinates) to the log for each left button event
//   probe star <log> <x> <y> <w> <h> <radius> [<dx> <dy>]
//                                  a never-activating window showing a defocused star as a
//                                  telescope camera does: a bright ring of that outer radius,
//                                  centred in the window, round the secondary mirror's shadow,
//                                  which lies (dx, dy) px off the disc's centre (a little up and
//                                  right unless given); writes "ready" to the log once shown

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "ProcessWindows.h"

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                   nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string Quote(const std::wstring& text) {
    std::string out = "\"";
    for (char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename T>
std::string Number(T value) {
    return std::to_string(value);
}

std::string Handle(HWND hwnd) { return Number(reinterpret_cast<UINT_PTR>(hwnd)); }

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return text;
}

// A child's rectangle in its top-level window's client coordinates, the frame in which
// the program lays out its controls.
RECT RectInRoot(HWND child, HWND root) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, root, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string ControlJson(HWND hwnd, HWND root) {
    return "{\"hwnd\":" + Handle(hwnd) + ",\"class\":" + Quote(ClassOf(hwnd)) +
           ",\"text\":" + Quote(TextOf(hwnd)) + ",\"rect\":" + RectJson(RectInRoot(hwnd, root)) + "}";
}

std::string WindowJson(HWND hwnd, DWORD pid) {
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);

    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    BOOL layered = GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags);

    // Wine keeps the X window it created for a top-level in this property.
    HANDLE xwindow = GetPropA(hwnd, "__wine_x11_whole_window");

    std::string json = "{\"hwnd\":" + Handle(hwnd) + ",\"pid\":" + Number(pid) +
                       ",\"class\":" + Quote(ClassOf(hwnd)) + ",\"caption\":" + Quote(TextOf(hwnd)) +
                       ",\"rect\":" + RectJson(outer) + ",\"client\":" + RectJson(client) +
                       ",\"style\":" + Number(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE))) +
                       ",\"exstyle\":" + Number(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE))) +
                       ",\"visible\":" + (IsWindowVisible(hwnd) ? "true" : "false") +
                       ",\"iconic\":" + (IsIconic(hwnd) ? "true" : "false") +
                       ",\"owner\":" + Handle(GetWindow(hwnd, GW_OWNER)) +
                       ",\"xwindow\":" + Number(reinterpret_cast<UINT_PTR>(xwindow));
    json += ",\"layered\":" +
            (layered ? "{\"key\":" + Number(key) + ",\"alpha\":" + Number(alpha) + ",\"flags\":" + Number(flags) + "}"
                     : std::string("null"));

    // The focused control, with the chain of its parents up to (not including) this
    // window, so that a test can name a control whether the focus sits on it or on a
    // native child inside it.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    json += ",\"focus\":[";
    if (GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info) && info.hwndFocus &&
        info.hwndFocus != hwnd && GetAncestor(info.hwndFocus, GA_ROOT) == hwnd) {
        const char* separator = "";
        for (HWND w = info.hwndFocus; w && w != hwnd; w = GetParent(w)) {
            json += separator + ControlJson(w, hwnd);
            separator = ",";
        }
    }
    return json + "]}";
}

struct Search {
    std::wstring image;
    std::vector<std::string> found;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (_wcsicmp(ImageOf(pid).c_str(), search->image.c_str()) == 0) search->found.push_back(WindowJson(hwnd, pid));
    return TRUE;
}

int Windows(const std::wstring& image) {
    Search search{image, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));  // front to back
    std::string json = "{\"foreground\":" + Handle(GetForegroundWindow()) + ",\"windows\":[";
    for (size_t i = 0; i < search.found.size(); ++i) json += (i ? "," : "") + search.found[i];
    std::printf("%s]}\n", json.c_str());
    return 0;
}

HWND ParseHandle(const std::wstring& text) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(text.c_str(), nullptr, 10)));
}

int Close(HWND hwnd) {
    bool posted = IsWindow(hwnd) && PostMessageW(hwnd, WM_CLOSE, 0, 0);
    std::printf("{\"posted\":%s}\n", posted ? "true" : "false");
    return posted ? 0 : 1;
}

int SystemCommand(HWND hwnd, WPARAM command) {
    bool posted = IsWindow(hwnd) && PostMessageW(hwnd, WM_SYSCOMMAND, command, 0);
    std::printf("{\"posted\":%s}\n", posted ? "true" : "false");
    return posted ? 0 : 1;
}

int Move(HWND hwnd, int x, int y) {
    bool moved = SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::printf("{\"moved\":%s}\n", moved ? "true" : "false");
    return moved ? 0 : 1;
}

int Raise(HWND hwnd) {
    bool raised = SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::printf("{\"raised\":%s}\n", raised ? "true" : "false");
    return raised ? 0 : 1;
}

struct Family {
    HWND root;
    std::vector<std::string> found;
};

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
    auto* family = reinterpret_cast<Family*>(param);
    // A message box keeps its icon control also when it has no icon to show, so whether an
    // icon is set is asked of the control.
    const bool icon = _wcsicmp(ClassOf(hwnd).c_str(), L"Static") == 0 && SendMessageW(hwnd, STM_GETICON, 0, 0);
    std::string json = ControlJson(hwnd, family->root);
    json.insert(json.size() - 1, std::string(",\"icon\":") + (icon ? "true" : "false"));
    family->found.push_back(json);
    return TRUE;
}

int Children(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        std::printf("{\"error\":\"no such window\"}\n");
        return 1;
    }
    Family family{hwnd, {}};
    EnumChildWindows(hwnd, CollectChild, reinterpret_cast<LPARAM>(&family));
    std::string json = "{\"children\":[";
    for (size_t i = 0; i < family.found.size(); ++i) json += (i ? "," : "") + family.found[i];
    std::printf("%s]}\n", json.c_str());
    return 0;
}

std::string VersionPair(DWORD high, DWORD low) {
    return "[" + Number(HIWORD(high)) + "," + Number(LOWORD(high)) + "," +
           Number(HIWORD(low)) + "," + Number(LOWORD(low)) + "]";
}

int Version(const std::wstring& file) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> data(size);
    if (!size || !GetFileVersionInfoW(file.c_str(), 0, size, data.data())) {
        std::printf("{\"error\":\"no version resource\"}\n");
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    std::string json = "{\"fixed\":";
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        json += "{\"signature\":" + Number(fixed->dwSignature) +
                ",\"file\":" + VersionPair(fixed->dwFileVersionMS, fixed->dwFileVersionLS) +
                ",\"product\":" + VersionPair(fixed->dwProductVersionMS, fixed->dwProductVersionLS) +
                ",\"flags\":" + Number(fixed->dwFileFlags & fixed->dwFileFlagsMask) +
                ",\"os\":" + Number(fixed->dwFileOS) +
                ",\"type\":" + Number(fixed->dwFileType) + "}";
    } else {
        json += "null";
    }
    json += ",\"translations\":[";
    WORD* pairs = nullptr;
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs), &length)) {
        for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2)
            json += (i ? ",[" : "[") + Number(pairs[i]) + "," +
                    Number(pairs[i + 1]) + "]";
    }
    json += "],\"strings\":{";
    const wchar_t* keys[] = {L"CompanyName",     L"FileDescription",  L"FileVersion",  L"InternalName",
                             L"LegalCopyright",  L"LegalTrademarks",  L"OriginalFilename",
                             L"ProductName",     L"ProductVersion",   L"Comments"};
    const char* separator = "";
    for (const wchar_t* key : keys) {
        std::wstring path = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
        wchar_t* value = nullptr;
        json += separator + Quote(key) + ":";
        separator = ",";
        // A key that is present but empty reads back with length 0 (or a lone NUL).
        if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value)
            json += Quote(std::wstring(value, wcsnlen(value, length)));
        else
            json += "null";
    }
    std::printf("%s}}\n", json.c_str());
    return 0;
}

FILE* catchLog = nullptr;
COLORREF catchColour = 0;

void LogClick(HWND hwnd, const char* what, LPARAM lParam) {
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &p);
    std::fprintf(catchLog, "%s %ld %ld\n", what, p.x, p.y);
    std::fflush(catchLog);
}

LRESULT CALLBACK CatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        // Activation would raise the catcher above the windows it lies beneath.
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
        LogClick(hwnd, "down", lParam);
        return 0;
    case WM_LBUTTONUP:
        LogClick(hwnd, "up", lParam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(catchColour);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int Catch(const std::vector<std::wstring>& args) {
    catchLog = _wfopen(args[0].c_str(), L"a");
    if (!catchLog) return 1;
    unsigned long rgb = std::wcstoul(args[5].c_str(), nullptr, 16);
    catchColour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = CatchProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"ProbeCatcher";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, wc.lpszClassName, L"catcher", WS_POPUP,
                                _wtoi(args[1].c_str()), _wtoi(args[2].c_str()), _wtoi(args[3].c_str()),
                                _wtoi(args[4].c_str()), nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    std::fprintf(catchLog, "ready %llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
    std::fflush(catchLog);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    std::fclose(catchLog);
    return 0;
}

// A defocused star, computed once: sky with sensor noise; a disc of light, brightest at its rim,
// softened by the seeing, its centre at pixel (width / 2, height / 2); the secondary mirror's
// shadow, its centre (dx, dy) from the disc's; and the four vanes of the spider holding the
// secondary.
std::vector<uint32_t> StarPixels(int width, int height, double radius, double dx, double dy) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const double cx = width / 2.0, cy = height / 2.0;
    const double sx = cx + dx, sy = cy + dy, shadow = 0.42 * radius;
    auto edge = [](double inside) { return inside <= -1.5 ? 1.0 : inside >= 1.5 ? 0.0 : (1.5 - inside) / 3.0; };
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x - cx, y - cy), ds = std::hypot(x - sx, y - sy);
            double light = edge(d - radius) * (1.0 - edge(ds - shadow));
            if (std::fabs(x - sx) < 1.0 || std::fabs(y - sy) < 1.0) light *= 0.3;
            const double level = light * (150.0 + 90.0 * std::pow(d / radius, 3.0)) * (1.0 + 0.05 * std::sin(d * 0.9));
            noise = noise * 1103515245u + 12345u;
            const double grain = static_cast<double>((noise >> 16) % 9) - 4.0;
            auto channel = [&](double tint, double sky) {
                return static_cast<uint32_t>(std::clamp(level * tint + sky + grain, 0.0, 255.0));
            };
            pixels[static_cast<size_t>(y) * width + x] =
                channel(1.0, 10.0) << 16 | channel(0.97, 12.0) << 8 | channel(0.9, 18.0);
        }
    }
    return pixels;
}

std::vector<uint32_t> starPixels;
int starWidth = 0, starHeight = 0;

LRESULT CALLBACK StarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;  // it stays beneath the windows started after it
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), starWidth, -starHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, 0, 0, starWidth, starHeight, 0, 0, 0, starHeight, starPixels.data(), &info,
                          DIB_RGB_COLORS);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int Star(const std::vector<std::wstring>& args) {
    FILE* log = _wfopen(args[0].c_str(), L"a");
    if (!log) return 1;
    starWidth = _wtoi(args[3].c_str());
    starHeight = _wtoi(args[4].c_str());
    const double radius = _wtof(args[5].c_str());
    const bool offset = args.size() == 8;
    starPixels = StarPixels(starWidth, starHeight, radius, offset ? _wtof(args[6].c_str()) : 0.07 * radius,
                            offset ? _wtof(args[7].c_str()) : -0.05 * radius);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = StarProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"ProbeStar";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, wc.lpszClassName, L"star", WS_POPUP,
                                _wtoi(args[1].c_str()), _wtoi(args[2].c_str()), starWidth, starHeight, nullptr,
                                nullptr, wc.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // Beneath every other window, also those of a program started before it.
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(hwnd);
    std::fprintf(log, "ready\n");
    std::fclose(log);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args(argv + 1, argv + argc);
    LocalFree(argv);
    if (args.size() == 2 && args[0] == L"windows") return Windows(args[1]);
    if (args.size() == 2 && args[0] == L"close") return Close(ParseHandle(args[1]));
    if (args.size() == 2 && args[0] == L"minimize") return SystemCommand(ParseHandle(args[1]), SC_MINIMIZE);
    if (args.size() == 2 && args[0] == L"restore") return SystemCommand(ParseHandle(args[1]), SC_RESTORE);
    if (args.size() == 2 && args[0] == L"raise") return Raise(ParseHandle(args[1]));
    if (args.size() == 2 && args[0] == L"children") return Children(ParseHandle(args[1]));
    if (args.size() == 2 && args[0] == L"version") return Version(args[1]);
    if (args.size() == 7 && args[0] == L"catch") return Catch({args.begin() + 1, args.end()});
    if (args.size() == 4 && args[0] == L"move")
        return Move(ParseHandle(args[1]), _wtoi(args[2].c_str()), _wtoi(args[3].c_str()));
    if ((args.size() == 7 || args.size() == 9) && args[0] == L"star") return Star({args.begin() + 1, args.end()});
    std::fprintf(stderr, "usage: probe windows IMAGE | close HWND | minimize HWND | restore HWND | raise HWND |\n"
                         "       move HWND X Y | children HWND | version FILE | catch LOG X Y W H RRGGBB |\n"
                         "       star LOG X Y W H RADIUS [DX DY]\n");
    return 2;
}
