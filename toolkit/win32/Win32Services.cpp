// The platform's services beside windows: screen metrics, text measuring, message box, processes, paths.
#include <vector>

#include "Win32Platform.h"

namespace tk::win32 {

namespace {

// The icons the message box being shown takes. Message boxes open on the program's one thread, one
// at a time.
const AppIcons* boxIcons = nullptr;

LRESULT CALLBACK GiveBoxIcons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && boxIcons) {
        boxIcons->GiveTo(reinterpret_cast<HWND>(wParam));
        boxIcons = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int32_t Win32Platform::ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int32_t Win32Platform::ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void Win32Platform::SetApplicationTitle(const std::string& title) { SetWindowTextA(app_, title.c_str()); }

Point Win32Platform::MeasureText(const std::string& text, const TFont& font, int32_t maxWidth) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, gdi_.Font(font));
    RECT box{0, 0, maxWidth > 0 ? maxWidth : 0, 0};
    // The same flags as painting, so a measured box holds exactly what is drawn in it.
    UINT flags = DT_CALCRECT | DT_NOPREFIX;
    if (maxWidth > 0) flags |= DT_WORDBREAK;
    DrawTextA(dc, text.c_str(), int(text.size()), &box, flags);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {box.right - box.left, box.bottom - box.top};
}

void Win32Platform::ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, MessageIcon) {
    // MessageBoxA makes its window itself: a hook gives it the program's icons when it first becomes active.
    boxIcons = &icons_;
    HHOOK hook = SetWindowsHookExA(WH_CBT, GiveBoxIcons, nullptr, GetCurrentThreadId());
    MessageBoxA(reinterpret_cast<HWND>(owner), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    UnhookWindowsHookEx(hook);
    boxIcons = nullptr;
}

ProcessStart Win32Platform::StartProcess(const std::string& applicationName, const std::string& commandLine) {
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> command(commandLine.begin(), commandLine.end());
    command.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(applicationName.empty() ? nullptr : applicationName.c_str(), command.data(), nullptr, nullptr,
                        FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &info))
        return {};
    return {true, Handle(info.hProcess), Handle(info.hThread)};
}

void Win32Platform::CloseProcessHandles(const ProcessStart& started) {
    if (started.Process) CloseHandle(reinterpret_cast<HANDLE>(started.Process));
    if (started.Thread) CloseHandle(reinterpret_cast<HANDLE>(started.Thread));
}

std::string Win32Platform::ModulePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        // A full buffer means the path was cut short.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string Win32Platform::WindowsDirectory() {
    std::string path(MAX_PATH, '\0');
    UINT length = GetSystemWindowsDirectoryA(path.data(), UINT(path.size()));
    // Too small a buffer: the answer is the size needed, terminating null included.
    if (length >= path.size()) {
        path.resize(length);
        length = GetSystemWindowsDirectoryA(path.data(), UINT(path.size()));
    }
    path.resize(length);
    return path;
}

}  // namespace tk::win32
