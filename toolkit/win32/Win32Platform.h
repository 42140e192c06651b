#pragma once
// The real platform: every toolkit window is a plain Win32 window of our own class, painted by the
// toolkit through a Win32Surface; no common controls are created.
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "GdiCache.h"
#include "PartPainter.h"
#include "ScreenReader.h"
#include "Text.h"
#include "toolkit/Platform.h"

namespace tk::win32 {

// The program's icon in the two sizes the system shows. Every window with a caption carries it: the
// caption, the taskbar and Alt-Tab show it instead of the system's generic one.
struct AppIcons {
    HICON Large = nullptr;
    HICON Small = nullptr;
    void GiveTo(HWND hwnd) const;
};

class Win32Platform : public Platform {
public:
    explicit Win32Platform(HINSTANCE instance);
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;
    ~Win32Platform() override;

    int32_t ScreenWidth() override;
    int32_t ScreenHeight() override;
    void SetApplicationTitle(const std::string& title) override;
    FontMetrics MeasureFont(const TFont& font) override;
    int32_t TextWidth(const std::string& text, const TFont& font) override;

    Handle CreateNativeWindow(const WindowParams& params, NativeSink& sink) override;
    void DestroyNativeWindow(Handle h) override;
    void SetBounds(Handle h, const Rect& bounds) override;
    void SetVisible(Handle h, bool visible) override;
    void SetCaption(Handle h, const std::string& caption) override;
    void Invalidate(Handle h) override;
    void InvalidateRect(Handle h, const Rect& area) override;
    bool SetColorKey(Handle h, TColor key) override;
    void BringToForeground(Handle h) override;
    void SetFocus(Handle h) override;
    void SetCapture(Handle h) override;
    void ReleaseCapture() override;
    Point CursorPos() override;
    std::string ClipboardText() override;
    Point ClientToScreen(Handle h, Point client) override;

    TimerId StartTimer(uint32_t intervalMs, std::function<void()> onTick) override;
    void StopTimer(TimerId id) override;
    bool DispatchEvent(bool wait) override;

    void ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon) override;
    HelpOpening OpenHelp() override;
    void ReadScreenBeneath(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) override;
    void AddSystemMenuCommand(Handle h, int32_t id, const std::string& text) override;
    // The running program's full path, as the system reports it.
    std::string ModulePath();

private:
    // What the window procedure needs of one of our windows.
    struct WindowData {
        Win32Platform* Owner = nullptr;
        NativeSink* Sink = nullptr;  // cleared before the window goes, so no message reaches a dying control
        bool TopLevel = false;
        bool TrackingLeave = false;
        bool PlacingItself = false;  // our own SetWindowPos: not a move by the user
        bool HiddenWithApp = false;  // top-level: hidden while the program is minimised
        std::optional<COLORREF> Key;  // the see-through colour of a colour-keyed window
        bool MenuSeparated = false;  // the separator before the added system-menu commands is there
        bool SysKeyUsed = false;     // the last Alt key was used, so its WM_SYSCHAR is not the menu's
        wchar_t HighSurrogate = 0;   // the first half of a character typed as two WM_CHAR messages
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK AppProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND hwnd, WindowData& data, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleAppMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Hides the forms on screen as the program is minimised, or shows those again as it is restored.
    void ShowForms(bool show);
    void Tick(UINT_PTR id);
    // The outer size of a top-level window whose client area is width × height.
    SIZE OuterSize(HWND hwnd, int32_t width, int32_t height) const;
    // Marks in picture (of area, screen coordinates) the pixels that hwnd, one of our windows, shows
    // in the copy of the screen: a colour-keyed one's drawn pixels, another's whole rectangle.
    void MarkOwnPixels(HWND hwnd, uint8_t owner, const Rect& area, ScreenPicture& picture);
    // The system's Windows folder, where the help viewer is started from.
    static std::string WindowsDirectory();

    HINSTANCE instance_;
    ATOM windowClass_ = 0;
    // Where the application window stands: further off screen than any monitor reaches.
    static constexpr int OffScreen = -32000;
    // Posted to the application window to hand its activation on to the main form.
    static constexpr UINT HandOn = WM_APP;

    ATOM appClass_ = 0;
    HWND app_ = nullptr;   // the application window: carries the title and icon, owns the forms and the timers
    HWND main_ = nullptr;  // the main form's window
    bool quit_ = false;    // the quit message came
    AppIcons icons_;
    std::map<HWND, std::unique_ptr<WindowData>> windows_;
    std::map<UINT_PTR, std::function<void()>> timers_;
    UINT_PTR nextTimer_ = 1;
    GdiCache gdi_;
    // Text is measured on a memory context of its own, like the ones the windows are painted on,
    // made once: labels measure their text at every change of caption.
    std::optional<FontOnDc> measuring_;
    FontOnDc& Measuring();
    PartPainter parts_;
    // Wine, unlike Windows, puts layered windows into a copy of the screen. Its ntdll says so: that
    // export is Wine's own, so its presence is a fact about the system, not a guess from behaviour.
    const bool underWine_ = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    PixelCopier screenCopy_;  // the screen beneath our windows
    PixelCopier ownCopy_;     // a colour-keyed window's own pixels, where the screen copy has them too
    Bitmap ownPixels_;        // and their copy, kept for the next read
};

}  // namespace tk::win32
