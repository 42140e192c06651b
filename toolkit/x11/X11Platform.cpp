#include "X11Platform.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Errors.h"

namespace tk::x11 {

namespace {

// The _MOTIF_WM_HINTS of a fixed dialog: move, minimise and close, a border, title, menu and
// minimise button; no resizing, no maximising.
struct MotifHints {
    unsigned long Flags = 1 | 2;  // functions and decorations given
    unsigned long Functions = 4 | 8 | 32;
    unsigned long Decorations = 2 | 8 | 16 | 32;
    long InputMode = 0;
    unsigned long InputStatus = 0;
};

constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               LeaveWindowMask | KeyPressMask | FocusChangeMask | StructureNotifyMask |
                               PropertyChangeMask;

}  // namespace

X11Platform::X11Platform(Display* display, Bitmap icon, MakeScreenBeneath makeReader)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, screen_)), atoms_(display),
      fonts_(display, screen_), icon_(std::move(icon)), makeReader_(makeReader) {
    WatchErrors(display_, &connectionLost_);
    XVisualInfo info;
    if (XMatchVisualInfo(display_, screen_, 32, TrueColor, &info)) argbVisual_ = info.visual;
    // Another window becoming active, or coming to lie above the overlay, is the moment to bring the
    // overlay back on top; a change of the screen's size may leave windows beyond it.
    XSelectInput(display_, root_, PropertyChangeMask | StructureNotifyMask | SubstructureNotifyMask);
    const Rect primary = PrimaryMonitorArea();
    origin_ = {primary.Left, primary.Top};
}

X11Platform::~X11Platform() {
    reader_.reset();
    for (auto& [h, w] : windows_) w->Sink = nullptr;
    for (auto& [h, w] : windows_)
        if (IsTopLevel(*w)) XDestroyWindow(display_, w->Id);
    windows_.clear();
    XFlush(display_);
}

X11Platform::WindowData* X11Platform::Find(Handle h) {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : it->second.get();
}

X11Platform::WindowData* X11Platform::TopLevelOf(Handle h) {
    WindowData* w = Find(h);
    while (w && !IsTopLevel(*w)) w = Find(w->Parent);
    return w;
}

Handle X11Platform::CreateNativeWindow(const WindowParams& params, NativeSink& sink) {
    auto data = std::make_unique<WindowData>();
    data->Sink = &sink;
    data->Kind = params.Kind;
    data->Parent = params.Kind == WindowKind::Child ? params.Parent : 0;
    data->Bounds = params.Bounds;

    Window parent = root_;
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity;
    attributes.event_mask = kWindowEvents;
    // Nothing is drawn by the server first: every paint covers the whole window, so there is no flicker.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    if (WindowData* p = Find(data->Parent)) {
        parent = p->Id;
        data->WindowVisual = p->WindowVisual;
        data->Depth = p->Depth;
        data->Colors = p->Colors;
    } else if (params.Kind == WindowKind::Borderless && argbVisual_) {
        // The see-through pixels then carry alpha 0, which is what shows through under compositors
        // that ignore shapes.
        data->WindowVisual = argbVisual_;
        data->Depth = 32;
        data->Colors = XCreateColormap(display_, root_, argbVisual_, AllocNone);
    } else {
        data->WindowVisual = DefaultVisual(display_, screen_);
        data->Depth = DefaultDepth(display_, screen_);
        data->Colors = DefaultColormap(display_, screen_);
    }
    attributes.colormap = data->Colors;
    attributes.border_pixel = 0;
    if (params.Kind == WindowKind::Borderless) {
        // Placed exactly where the rules say and stacked above managed and full-screen windows.
        attributes.override_redirect = True;
        mask |= CWOverrideRedirect;
    }
    const Rect& b = params.Bounds;
    const Point shift = params.Kind == WindowKind::Child ? Point{0, 0} : origin_;
    data->Id = XCreateWindow(display_, parent, b.Left + shift.X, b.Top + shift.Y, unsigned(std::max(1, b.Width())),
                             unsigned(std::max(1, b.Height())), 0, data->Depth, InputOutput, data->WindowVisual, mask,
                             &attributes);
    if (!data->Id) return 0;
    data->Changed = true;
    const Handle h = Handle(data->Id);
    WindowData& w = *windows_.emplace(h, std::move(data)).first->second;
    if (IsTopLevel(w)) SetWindowProperties(w, params.Caption);
    return h;
}

void X11Platform::SetWindowProperties(const WindowData& w, const std::string& caption) {
    XClassHint hint{const_cast<char*>("reruzere"), const_cast<char*>("Reruzere")};
    XSetClassHint(display_, w.Id, &hint);
    const long pid = long(getpid());
    XChangeProperty(display_, w.Id, atoms_.NetWmPid, atoms_.Cardinal, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    SetCaption(Handle(w.Id), caption);
    if (w.Kind != WindowKind::Dialog) return;
    Atom protocols[] = {atoms_.WmDeleteWindow};
    XSetWMProtocols(display_, w.Id, protocols, 1);
    MotifHints motif;
    XChangeProperty(display_, w.Id, atoms_.MotifWmHints, atoms_.MotifWmHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&motif), 5);
    // The desktop shows the program under the application's title where it names iconified windows.
    if (!title_.empty()) {
        XSetIconName(display_, w.Id, title_.c_str());
        XChangeProperty(display_, w.Id, atoms_.NetWmIconName, atoms_.Utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title_.data()), int(title_.size()));
    }
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(display_, w.Id, &wmHints);
    SetIcon(w.Id);
    ApplySizeHints(w);
}

void X11Platform::SetIcon(Window window) {
    if (icon_.Width <= 0) return;
    // _NET_WM_ICON: width, height, then ARGB pixels, each in a long.
    std::vector<unsigned long> data{static_cast<unsigned long>(icon_.Width), static_cast<unsigned long>(icon_.Height)};
    for (uint32_t pixel : icon_.Pixels) data.push_back(0xFF000000ul | pixel);
    XChangeProperty(display_, window, atoms_.NetWmIcon, atoms_.Cardinal, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

void X11Platform::ApplySizeHints(const WindowData& w) {
    // A fixed size, and a position the window manager takes as the frame's outer corner.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | USPosition | PMinSize | PMaxSize | PWinGravity;
    hints->x = w.Bounds.Left + origin_.X;
    hints->y = w.Bounds.Top + origin_.Y;
    hints->min_width = hints->max_width = std::max(1, w.Bounds.Width());
    hints->min_height = hints->max_height = std::max(1, w.Bounds.Height());
    hints->win_gravity = NorthWestGravity;
    XSetWMNormalHints(display_, w.Id, hints);
    XFree(hints);
}

void X11Platform::DestroyNativeWindow(Handle h) {
    auto it = windows_.find(h);
    if (it == windows_.end()) return;
    const Window id = it->second->Id;
    const bool ownColormap = it->second->Kind == WindowKind::Borderless && it->second->Depth == 32;
    const Colormap colors = it->second->Colors;
    // The server destroys the children with their parent; their records go with it.
    for (auto c = windows_.begin(); c != windows_.end();) {
        Handle up = c->first;
        while (up && up != h) {
            WindowData* w = Find(up);
            up = w ? w->Parent : 0;
        }
        if (up == h) {
            if (focus_ == c->first) focus_ = 0;
            if (pendingFocus_ == c->first) pendingFocus_ = 0;
            if (capture_ == c->first) {
                XUngrabPointer(display_, CurrentTime);
                capture_ = 0;
            }
            c = windows_.erase(c);
        } else {
            ++c;
        }
    }
    XDestroyWindow(display_, id);
    if (ownColormap) XFreeColormap(display_, colors);
}

void X11Platform::SetBounds(Handle h, const Rect& bounds) {
    WindowData* w = Find(h);
    if (!w) return;
    const bool resized = bounds.Width() != w->Bounds.Width() || bounds.Height() != w->Bounds.Height();
    w->Bounds = bounds;
    if (w->Kind == WindowKind::Dialog) ApplySizeHints(*w);
    // With north-west gravity a window manager puts the frame's outer corner at the position asked for;
    // without one there is no frame and the window itself stands there. The protocol carries 16-bit
    // positions: a marker placed on a grown circle far beyond its window must stay beyond it, not
    // wrap around into it.
    const Point shift = IsTopLevel(*w) ? origin_ : Point{0, 0};
    const int x = std::clamp(bounds.Left + shift.X, -32768, 32767), y = std::clamp(bounds.Top + shift.Y, -32768, 32767);
    if (resized)
        XMoveResizeWindow(display_, w->Id, x, y, unsigned(std::clamp(bounds.Width(), 1, 32767)),
                          unsigned(std::clamp(bounds.Height(), 1, 32767)));
    else
        XMoveWindow(display_, w->Id, x, y);
    // A move repaints nothing; a new size changes what is drawn.
    if (resized) Invalidate(h);
    else if (!IsTopLevel(*w)) {
        // A child moved inside a colour-keyed window changes the window's shape.
        if (WindowData* top = TopLevelOf(h); top && top->ColorKey) top->Changed = true;
    }
}

void X11Platform::SetVisible(Handle h, bool visible) {
    WindowData* w = Find(h);
    if (!w) return;
    w->Shown = visible;
    if (!visible) {
        // Withdrawn, so that a window manager forgets a hidden window rather than keeping it iconified.
        if (IsTopLevel(*w)) XWithdrawWindow(display_, w->Id, screen_);
        else XUnmapWindow(display_, w->Id);
    } else if (w->Kind == WindowKind::Borderless) {
        XMapRaised(display_, w->Id);
    } else {
        XMapWindow(display_, w->Id);
    }
    if (WindowData* top = TopLevelOf(h); top && top->ColorKey) top->Changed = true;
}

void X11Platform::SetCaption(Handle h, const std::string& caption) {
    WindowData* w = Find(h);
    if (!w || !IsTopLevel(*w)) return;
    XStoreName(display_, w->Id, caption.c_str());
    XChangeProperty(display_, w->Id, atoms_.NetWmName, atoms_.Utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption.data()), int(caption.size()));
}

void X11Platform::MarkDirty(WindowData& w, const Rect& area) {
    Rect r = area.Intersect({0, 0, w.Bounds.Width(), w.Bounds.Height()});
    if (r.IsEmpty()) return;
    if (IsDirty(w))
        r = {std::min(r.Left, w.DirtyArea.Left), std::min(r.Top, w.DirtyArea.Top), std::max(r.Right, w.DirtyArea.Right),
             std::max(r.Bottom, w.DirtyArea.Bottom)};
    w.DirtyArea = r;
}

void X11Platform::Invalidate(Handle h) {
    WindowData* w = Find(h);
    if (!w) return;
    MarkDirty(*w, {0, 0, w->Bounds.Width(), w->Bounds.Height()});
    w->Changed = true;
}

void X11Platform::InvalidateRect(Handle h, const Rect& area) {
    WindowData* w = Find(h);
    if (!w) return;
    MarkDirty(*w, area);
    w->Changed = true;
}

bool X11Platform::SetColorKey(Handle h, TColor key) {
    WindowData* w = Find(h);
    if (!w || !IsTopLevel(*w)) return false;
    int event = 0, error = 0;
    if (!XShapeQueryExtension(display_, &event, &error)) return false;
    w->ColorKey = key;
    w->Changed = true;
    // Until the first paint nothing shows and nothing takes clicks.
    Pixmap empty = XCreatePixmap(display_, w->Id, 1, 1, 1);
    GC gc = XCreateGC(display_, empty, 0, nullptr);
    XSetForeground(display_, gc, 0);
    XFillRectangle(display_, empty, gc, 0, 0, 1, 1);
    XFreeGC(display_, gc);
    XShapeCombineMask(display_, w->Id, ShapeBounding, 0, 0, empty, ShapeSet);
    XShapeCombineMask(display_, w->Id, ShapeInput, 0, 0, empty, ShapeSet);
    XFreePixmap(display_, empty);
    return true;
}

void X11Platform::BringToForeground(Handle h) {
    WindowData* w = Find(h);
    if (!w) return;
    XRaiseWindow(display_, w->Id);
    if (w->Kind != WindowKind::Dialog) return;
    // A window manager decides what becomes active; ask it the standard way.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = w->Id;
    request.xclient.message_type = atoms_.NetActiveWindow;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // from an application
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

void X11Platform::SetFocus(Handle h) {
    if (focus_ == h) return;
    WindowData* w = Find(h);
    if (!w) return;
    const Handle old = focus_;
    focus_ = h;
    if (WindowData* o = Find(old); o && o->Sink) o->Sink->NativeFocusChanged(false);
    if (w->Sink) w->Sink->NativeFocusChanged(true);
    // The X focus stays on the top-level window, whose keys the loop hands to the focused control.
    // It can be given only once the window is on screen; until then the wish is kept.
    WindowData* top = TopLevelOf(h);
    if (top && top->Mapped) FocusTopLevel(*top);
    else pendingFocus_ = h;
}

void X11Platform::ApplyPendingFocus(WindowData& top) {
    if (!pendingFocus_ || TopLevelOf(pendingFocus_) != &top) return;
    FocusTopLevel(top);
    pendingFocus_ = 0;
}

void X11Platform::FocusTopLevel(const WindowData& top) {
    // A window manager gives the focus itself, on a click or when a window comes on screen.
    if (WindowManagerRuns()) return;
    Window now = 0;
    int revert = 0;
    XGetInputFocus(display_, &now, &revert);
    if (now == top.Id) return;
    // The window may be on its way off screen, which the server answers with an error.
    ErrorTrap trap(display_);
    XSetInputFocus(display_, top.Id, RevertToParent, lastEventTime_);
}

bool X11Platform::WindowManagerRuns() {
    const Window check = WindowProperty(root_, atoms_.NetSupportingWmCheck);
    // A window manager that ended may leave its property on the root; its check window went with it.
    return check && WindowProperty(check, atoms_.NetSupportingWmCheck) == check;
}

Window X11Platform::WindowProperty(Window w, Atom property) {
    ErrorTrap trap(display_);  // another program's window may be gone
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = 0;
    if (XGetWindowProperty(display_, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
        value = Window(*reinterpret_cast<const unsigned long*>(data));
    if (data) XFree(data);
    return value;
}

void X11Platform::LoseFocus() {
    const Handle old = focus_;
    focus_ = 0;
    if (WindowData* o = Find(old); o && o->Sink) o->Sink->NativeFocusChanged(false);
}

void X11Platform::SetCapture(Handle h) {
    if (capture_ == h) return;
    WindowData* w = Find(h);
    if (!w) return;
    const int grabbed = XGrabPointer(display_, w->Id, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    const Handle old = capture_;
    capture_ = h;
    // Another program holds the pointer: no release will come, so the capture is lost at once.
    captureBroken_ = grabbed != GrabSuccess;
    // The window that had the capture hears that it lost it, as when it is released.
    if (WindowData* o = Find(old); o && o->Sink) o->Sink->NativeCaptureLost();
}

void X11Platform::ReleaseCapture() {
    if (!capture_) return;
    const Handle old = capture_;
    capture_ = 0;
    captureBroken_ = false;
    XUngrabPointer(display_, CurrentTime);
    if (WindowData* w = Find(old); w && w->Sink) w->Sink->NativeCaptureLost();
}

Point X11Platform::CursorPos() {
    Window rootReturn, child;
    int x = 0, y = 0, wx, wy;
    unsigned int state;
    XQueryPointer(display_, root_, &rootReturn, &child, &x, &y, &wx, &wy, &state);
    return {x - origin_.X, y - origin_.Y};
}

Point X11Platform::ClientToScreen(Handle h, Point client) {
    WindowData* w = Find(h);
    if (!w) return client;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, w->Id, root_, client.X, client.Y, &x, &y, &child);
    return {x - origin_.X, y - origin_.Y};
}

void X11Platform::SetApplicationTitle(const std::string& title) { title_ = title; }

FontMetrics X11Platform::MeasureFont(const TFont& font) { return fonts_.Metrics(font); }

int32_t X11Platform::TextWidth(const std::string& text, const TFont& font) { return fonts_.Width(text, font); }

Handle X11Platform::CreateDialog(Handle owner, const std::string& caption, int32_t width, int32_t height,
                                 NativeSink& sink) {
    // Centred over the owner's window, or the screen when there is none.
    Rect over{0, 0, ScreenWidth(), ScreenHeight()};
    if (WindowData* top = TopLevelOf(owner)) {
        const Point corner = ClientToScreen(top->Id, {0, 0});
        over = {corner.X, corner.Y, corner.X + top->Bounds.Width(), corner.Y + top->Bounds.Height()};
    }
    const int32_t left = over.Left + (over.Width() - width) / 2, top = over.Top + (over.Height() - height) / 2;
    const Handle h = CreateNativeWindow(
        {.Kind = WindowKind::Dialog, .Caption = caption, .Bounds = {left, top, left + width, top + height}}, sink);
    WindowData* w = Find(h);
    if (!w) return 0;
    if (WindowData* o = TopLevelOf(owner)) XSetTransientForHint(display_, w->Id, o->Id);
    XChangeProperty(display_, w->Id, atoms_.NetWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms_.NetWmWindowTypeDialog), 1);
    return h;
}

}  // namespace tk::x11
