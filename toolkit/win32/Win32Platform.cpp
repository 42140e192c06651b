#include "Win32Platform.h"

#include "ColorRef.h"
#include "Diagnostics.h"
#include "Text.h"

namespace tk::win32 {

namespace {

HWND Hwnd(Handle h) { return reinterpret_cast<HWND>(h); }

// MAKEINTATOM and IDC_ARROW are spelt for the narrow calls; the wide ones take the same number.
LPCWSTR ClassName(ATOM atom) { return reinterpret_cast<LPCWSTR>(ULONG_PTR(atom)); }

}  // namespace

void AppIcons::GiveTo(HWND hwnd) const {
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Large));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Small));
}

Win32Platform::Win32Platform(HINSTANCE instance) : instance_(instance) {
    icons_.Large = HICON(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    icons_.Small = HICON(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), LR_SHARED));

    // No CS_DBLCLKS: the toolkit wants a double click as two plain press-and-release pairs.
    // CS_HREDRAW and CS_VREDRAW repaint a window whose size changed, since its drawing depends on it;
    // a plain move copies the pixels and repaints nothing.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = L"ReruzereWindow";
    windowClass_ = RegisterClassExW(&wc);

    WNDCLASSEXW app{};
    app.cbSize = sizeof(app);
    app.lpfnWndProc = AppProc;
    app.hInstance = instance;
    app.lpszClassName = L"ReruzereApplication";
    appClass_ = RegisterClassExW(&app);
    // The program's one taskbar and Alt-Tab entry: shown, unowned and owning every form, so that no form
    // has an entry of its own. Without a size and far off screen it is never seen, and Wine gives it no X
    // window while it is not minimised.
    app_ = CreateWindowExW(0, ClassName(appClass_), L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                           OffScreen, OffScreen, 0, 0, nullptr, nullptr, instance, nullptr);
    SetWindowLongPtrW(app_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    icons_.GiveTo(app_);
    ShowWindow(app_, SW_SHOWNA);
}

Win32Platform::~Win32Platform() {
    for (auto& [id, tick] : timers_) KillTimer(app_, id);
    timers_.clear();
    for (auto& [hwnd, data] : windows_) data->Sink = nullptr;
    for (auto& [hwnd, data] : windows_)
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    windows_.clear();
    DestroyWindow(app_);
    UnregisterClassW(ClassName(windowClass_), instance_);
    UnregisterClassW(ClassName(appClass_), instance_);
    if (measuring_) {
        DeleteDC(measuring_->Dc());
        diagnostics::GdiDeleted(1);
    }
}

Handle Win32Platform::CreateNativeWindow(const WindowParams& params, NativeSink& sink) {
    // Parents clip their children, so a child's pixels are never painted over by its parent.
    DWORD style = WS_CLIPCHILDREN;
    switch (params.Kind) {
    case WindowKind::Borderless:
        style |= WS_POPUP;
        break;
    case WindowKind::Dialog:
        style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        break;
    case WindowKind::Child:
        style |= WS_CHILD | WS_CLIPSIBLINGS;
        if (params.TabStop) style |= WS_TABSTOP;
        break;
    }
    const bool topLevel = params.Kind != WindowKind::Child;
    RECT outer{params.Bounds.Left, params.Bounds.Top, params.Bounds.Right, params.Bounds.Bottom};
    if (topLevel) {
        AdjustWindowRectEx(&outer, style, FALSE, 0);
        // Left and Top name the outer corner; only the size grows by the frame.
        outer = {params.Bounds.Left, params.Bounds.Top, params.Bounds.Left + (outer.right - outer.left),
                 params.Bounds.Top + (outer.bottom - outer.top)};
    }

    auto data = std::make_unique<WindowData>();
    data->Owner = this;
    data->Sink = &sink;
    data->TopLevel = topLevel;
    data->PlacingItself = true;
    // Created without WS_VISIBLE: nothing shows or paints before SetVisible, which lets the overlay
    // become colour-keyed before it is ever on screen.
    // A top-level form is owned by the application window, so that it has no taskbar entry of its own.
    HWND hwnd = CreateWindowExW(0, ClassName(windowClass_), Widen(params.Caption).c_str(), style, outer.left, outer.top,
                                outer.right - outer.left, outer.bottom - outer.top,
                                topLevel ? app_ : Hwnd(params.Parent), nullptr, instance_, data.get());
    if (!hwnd) return 0;
    data->PlacingItself = false;
    windows_.emplace(hwnd, std::move(data));
    // The toolkit creates the main form's window first.
    if (topLevel && !main_) main_ = hwnd;
    if (topLevel) {
        icons_.GiveTo(hwnd);
        // The frame Windows really gave the window may differ from the estimate above.
        SetBounds(Handle(hwnd), params.Bounds);
    } else {
        // Windows puts a new child below its siblings; a later control must lie above the earlier ones.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return Handle(hwnd);
}

void Win32Platform::DestroyNativeWindow(Handle h) {
    auto it = windows_.find(Hwnd(h));
    if (it == windows_.end()) return;
    it->second->Sink = nullptr;
    if (main_ == it->first) main_ = nullptr;
    DestroyWindow(it->first);
    windows_.erase(it);
}

SIZE Win32Platform::OuterSize(HWND hwnd, int32_t width, int32_t height) const {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, DWORD(::GetWindowLongW(hwnd, GWL_STYLE)), FALSE, DWORD(::GetWindowLongW(hwnd, GWL_EXSTYLE)));
    return {r.right - r.left, r.bottom - r.top};
}

void Win32Platform::SetBounds(Handle h, const Rect& bounds) {
    auto it = windows_.find(Hwnd(h));
    if (it == windows_.end()) return;
    HWND hwnd = it->first;
    WindowData& data = *it->second;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    SIZE size{bounds.Width(), bounds.Height()};
    if (data.TopLevel) {
        size = OuterSize(hwnd, bounds.Width(), bounds.Height());
        // Leaving out what did not change keeps a nudge of the window a plain move that repaints nothing.
        RECT now;
        GetWindowRect(hwnd, &now);
        if (now.right - now.left == size.cx && now.bottom - now.top == size.cy) flags |= SWP_NOSIZE;
        if (now.left == bounds.Left && now.top == bounds.Top) flags |= SWP_NOMOVE;
    } else {
        // Copied pixels of a moved child can stay behind on screen in a colour-keyed window (seen under Wine).
        flags |= SWP_NOCOPYBITS;
    }
    data.PlacingItself = true;
    SetWindowPos(hwnd, nullptr, bounds.Left, bounds.Top, size.cx, size.cy, flags);
    data.PlacingItself = false;
}

void Win32Platform::SetVisible(Handle h, bool visible) {
    auto it = windows_.find(Hwnd(h));
    if (it == windows_.end()) return;
    ShowWindow(it->first, !visible ? SW_HIDE : it->second->TopLevel ? SW_SHOW : SW_SHOWNA);
}

void Win32Platform::SetCaption(Handle h, const std::string& caption) { SetWindowTextW(Hwnd(h), Widen(caption).c_str()); }

void Win32Platform::Invalidate(Handle h) { ::InvalidateRect(Hwnd(h), nullptr, FALSE); }

void Win32Platform::InvalidateRect(Handle h, const Rect& area) {
    const RECT r{area.Left, area.Top, area.Right, area.Bottom};
    ::InvalidateRect(Hwnd(h), &r, FALSE);
}

bool Win32Platform::SetColorKey(Handle h, TColor key) {
    const LONG exStyle = ::GetWindowLongW(Hwnd(h), GWL_EXSTYLE);
    ::SetWindowLongW(Hwnd(h), GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    if (!::SetLayeredWindowAttributes(Hwnd(h), ToColorRef(key), 255, LWA_COLORKEY)) return false;
    if (auto it = windows_.find(Hwnd(h)); it != windows_.end()) it->second->Key = ToColorRef(key);
    return true;
}

void Win32Platform::BringToForeground(Handle h) {
    // Without a window manager (Wine on a bare X display) SetForegroundWindow alone does not restack.
    SetWindowPos(Hwnd(h), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(Hwnd(h));
}

void Win32Platform::SetFocus(Handle h) { ::SetFocus(Hwnd(h)); }

void Win32Platform::SetCapture(Handle h) {
    // Taking it again would report a capture change to the very window that keeps it.
    if (GetCapture() != Hwnd(h)) ::SetCapture(Hwnd(h));
}

void Win32Platform::ReleaseCapture() { ::ReleaseCapture(); }

Point Win32Platform::CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

std::string Win32Platform::ClipboardText() {
    // Another program may hold the clipboard open for a moment; the paste then brings nothing.
    if (!OpenClipboard(app_)) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Narrow(wide);
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

Point Win32Platform::ClientToScreen(Handle h, Point client) {
    POINT p{client.X, client.Y};
    ::ClientToScreen(Hwnd(h), &p);
    return {p.x, p.y};
}

TimerId Win32Platform::StartTimer(uint32_t intervalMs, std::function<void()> onTick) {
    // Ids are never reused, so a tick of a stopped timer can never be taken for a newer one's.
    const UINT_PTR id = nextTimer_++;
    if (!SetTimer(app_, id, intervalMs, nullptr)) return 0;
    timers_.emplace(id, std::move(onTick));
    return id;
}

void Win32Platform::StopTimer(TimerId id) {
    KillTimer(app_, id);
    timers_.erase(id);
}

void Win32Platform::Tick(UINT_PTR id) {
    // KillTimer leaves a tick that is already waiting in the queue; a stopped timer's tick is dropped here.
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // The handler may stop its own timer, which destroys the stored function.
    const std::function<void()> tick = it->second;
    tick();
}

bool Win32Platform::DispatchEvent(bool wait) {
    // The quit message ends the loop for good: whatever comes after it is not for this loop.
    if (quit_) return false;
    MSG msg;
    if (wait) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) quit_ = true;
    } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    } else if (msg.message == WM_QUIT) {
        quit_ = true;
    }
    if (quit_) return false;
    // No IsDialogMessage: Tab and the arrow keys must reach the focused control as plain key presses.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

}  // namespace tk::win32
