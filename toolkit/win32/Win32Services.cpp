// The platform's services beside windows: screen metrics, text measuring, message box, help, paths.
#include <vector>

#include "Diagnostics.h"
#include "HelpViewer.h"
#include "Text.h"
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

void Win32Platform::SetApplicationTitle(const std::string& title) { SetWindowTextW(app_, Widen(title).c_str()); }

FontOnDc& Win32Platform::Measuring() {
    if (!measuring_) {
        measuring_.emplace(CreateCompatibleDC(nullptr));
        diagnostics::GdiMade(1);
    }
    return *measuring_;
}

FontMetrics Win32Platform::MeasureFont(const TFont& font) { return Measuring().Metrics(gdi_.Font(font)); }

int32_t Win32Platform::TextWidth(const std::string& text, const TFont& font) {
    return Measuring().Width(gdi_.Font(font), text);
}

void Win32Platform::ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, MessageIcon) {
    // MessageBoxW makes its window itself: a hook gives it the program's icons when it first becomes active.
    boxIcons = &icons_;
    HHOOK hook = SetWindowsHookExW(WH_CBT, GiveBoxIcons, nullptr, GetCurrentThreadId());
    MessageBoxW(reinterpret_cast<HWND>(owner), Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONERROR);
    UnhookWindowsHookEx(hook);
    boxIcons = nullptr;
}

// The help is the compiled help file beside the program; the viewer is started on it, not waited for.
HelpOpening Win32Platform::OpenHelp() {
    const std::string module = ModulePath();
    const std::string name = HelpFileName(module);
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::wstring command = Widen(ViewerCommandLine(ModuleFolder(module) + name));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(Widen(ViewerPath(WindowsDirectory())).c_str(), command.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &info))
        return {.Opened = false, .Missing = name, .Cause = ""};
    // The viewer runs on by itself; the program keeps no handle to it.
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return {.Opened = true, .Missing = "", .Cause = ""};
}

// Wide calls throughout: a folder name the ANSI code page cannot spell (Télescope Ωmega) must reach
// the help viewer unchanged.
std::string Win32Platform::ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        // A full buffer means the path was cut short.
        if (length < path.size()) {
            path.resize(length);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string Win32Platform::WindowsDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    UINT length = GetSystemWindowsDirectoryW(path.data(), UINT(path.size()));
    // Too small a buffer: the answer is the size needed, terminating null included.
    if (length >= path.size()) {
        path.resize(length);
        length = GetSystemWindowsDirectoryW(path.data(), UINT(path.size()));
    }
    path.resize(length);
    return Narrow(path);
}

}  // namespace tk::win32
