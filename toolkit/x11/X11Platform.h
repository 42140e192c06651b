#pragma once
// The Linux platform: every toolkit window is a plain X window, painted by the toolkit through an
// X11Surface. Plain Xlib with the Shape extension for the colour key, Xft for text; no toolkit or
// compositor is needed, so it works on a bare X server, over VNC and under XWayland alike.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "Atoms.h"
#include "Fonts.h"
#include "ScreenBeneath.h"
#include "toolkit/Platform.h"
#include "toolkit/TimerQueue.h"

namespace tk::x11 {

class MessageBox;

class X11Platform : public Platform {
public:
    // Takes over the open display; the icon is set on every window with a frame. The screen is
    // read beneath our windows by what makeReader makes (MakeScreenReader, or the program's module).
    X11Platform(Display* display, Bitmap icon, MakeScreenBeneath makeReader);
    X11Platform(const X11Platform&) = delete;
    X11Platform& operator=(const X11Platform&) = delete;
    ~X11Platform() override;

    // One line on standard error when clicks may not reach Wayland programs through the overlay.
    void WarnAboutOldXwayland();
    // The connection to the X server broke; the loop has ended.
    bool ConnectionLost() const { return connectionLost_; }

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
    // Not read: the clipboard's owner answers a request for it in its own time, which a paste
    // would have to wait for.
    std::string ClipboardText() override { return {}; }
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

    // For the message box: a top-level window of the given size, transient for owner, centred over
    // it (or the screen), and the key that leaves a modal loop.
    Handle CreateDialog(Handle owner, const std::string& caption, int32_t width, int32_t height, NativeSink& sink);

private:
    using Clock = std::chrono::steady_clock;

    struct WindowData {
        Window Id = 0;
        NativeSink* Sink = nullptr;
        Handle Parent = 0;
        WindowKind Kind = WindowKind::Child;
        Rect Bounds;             // client size; Left/Top as the toolkit set them
        Visual* WindowVisual = nullptr;
        int Depth = 0;
        Colormap Colors = 0;
        bool Shown = false;      // the toolkit wants it on screen
        bool Mapped = false;     // the server has mapped it
        Rect DirtyArea;          // to be painted: the bounding box of what was marked or exposed
        bool Changed = false;    // its drawing changed since the colour key's mask was made
        std::optional<TColor> ColorKey;
        FrameExtents Frame;
    };

    WindowData* Find(Handle h);
    WindowData* FindWindow(Window w) { return Find(Handle(w)); }
    // The top-level window that holds h (h itself for a top-level one).
    WindowData* TopLevelOf(Handle h);
    bool IsTopLevel(const WindowData& w) const { return w.Kind != WindowKind::Child; }
    static void MarkDirty(WindowData& w, const Rect& area);
    static bool IsDirty(const WindowData& w) { return w.DirtyArea.Width() > 0 && w.DirtyArea.Height() > 0; }
    void SetWindowProperties(const WindowData& w, const std::string& caption);
    void SetIcon(Window w);
    void ApplySizeHints(const WindowData& w);

    // The loop's parts (X11Loop.cpp).
    bool HandleNextXEvent();
    // True when the event reached the toolkit (input, a close request, focus, a move by the user).
    bool HandleXEvent(XEvent& event);
    void HandleInput(XEvent& event, WindowData& w);
    void HandleFocus(const XFocusChangeEvent& event, WindowData& w);
    void PaintDirtyWindows();
    void PaintWindow(WindowData& w);
    void UpdateColorKeyMask(WindowData& top);
    void WaitForEvents(bool anyTimers);
    void ReapHelpViewers();
    void RaiseOverlays();
    // Raises an overlay that a managed window has come to lie above; see X11Loop.cpp.
    void KeepOverlaysOnTop();
    // The screen changed size or its monitors moved; see X11Loop.cpp.
    void ScreenChanged();
    void HandleRootEvent(const XEvent& event);
    // Whether the capture lies in w or in one of its children.
    bool CaptureWithin(Handle w);
    bool WindowManagerRuns();
    // The primary monitor on the X screen (the whole screen where RandR names none). The toolkit's
    // coordinates put its corner at (0, 0), as Windows does; origin_ keeps that corner.
    Rect PrimaryMonitorArea();
    // A window-valued property of a window, 0 when it has none or the window is gone.
    Window WindowProperty(Window w, Atom property);
    // Gives the X focus to a top-level window where no window manager does.
    void FocusTopLevel(const WindowData& top);
    // Whether input to w is taken: not while a modal box is up, unless w belongs to it.
    bool AcceptsInput(const WindowData& w);
    void ApplyPendingFocus(WindowData& top);
    void LoseFocus();

    Display* display_;
    int screen_;
    Window root_;
    Atoms atoms_;
    Fonts fonts_;
    Bitmap icon_;
    std::string title_;
    Visual* argbVisual_ = nullptr;  // null when the screen has no 32-bit TrueColor visual
    std::map<Handle, std::unique_ptr<WindowData>> windows_;
    TimerQueue timers_;
    Handle focus_ = 0;
    Handle pendingFocus_ = 0;  // asked for before its top-level was on screen
    Handle capture_ = 0;
    bool captureBroken_ = false;  // the server ended the capture's grab, or never gave it
    Handle modal_ = 0;         // the message box while one is up
    std::map<pid_t, int> helpViewers_;  // each with a descriptor that becomes readable when it ends, or -1
    Handle helpOwner_ = 0;
    std::deque<std::string> helpFailures_;
    bool connectionLost_ = false;
    bool stackingChanged_ = false;  // another window was mapped or restacked
    Point origin_{0, 0};  // the primary monitor's corner on the X screen
    Time lastEventTime_ = CurrentTime;
    MakeScreenBeneath makeReader_;
    std::unique_ptr<ScreenBeneath> reader_;  // from the first screen read on
};

}  // namespace tk::x11
