// The event loop: X events, deferred painting and timer ticks, one at a time, in that order of
// precedence, as the contract in Platform.h says.
#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

#include "Diagnostics.h"
#include "Errors.h"
#include "X11Platform.h"
#include "X11Surface.h"

namespace tk::x11 {

namespace {

TShiftState ShiftOf(unsigned int state) {
    TShiftState shift = 0;
    if (state & ShiftMask) shift |= ssShift;
    if (state & ControlMask) shift |= ssCtrl;
    if (state & Mod1Mask) shift |= ssAlt;
    if (state & Button1Mask) shift |= ssLeft;
    if (state & Button2Mask) shift |= ssMiddle;
    if (state & Button3Mask) shift |= ssRight;
    return shift;
}

// The keys the controls use, as the toolkit's key codes; 0 for any other.
int KeyOf(KeySym sym) {
    // Letters and digits, for mnemonics and Ctrl+V (the unshifted symbol is the lower-case letter).
    if (sym >= XK_a && sym <= XK_z) return int(sym - XK_a) + 'A';
    if (sym >= XK_0 && sym <= XK_9) return int(sym - XK_0) + '0';
    switch (sym) {
    case XK_BackSpace: return Key::Back;
    case XK_Delete:
    case XK_KP_Delete: return Key::Delete;
    case XK_Tab:
    case XK_ISO_Left_Tab: return Key::Tab;
    case XK_Return:
    case XK_KP_Enter: return Key::Return;
    case XK_Escape: return Key::Escape;
    case XK_space:
    case XK_KP_Space: return Key::Space;
    case XK_Prior:
    case XK_KP_Prior: return Key::PageUp;
    case XK_Next:
    case XK_KP_Next: return Key::PageDown;
    case XK_End:
    case XK_KP_End: return Key::End;
    case XK_Home:
    case XK_KP_Home: return Key::Home;
    case XK_Left:
    case XK_KP_Left: return Key::Left;
    case XK_Up:
    case XK_KP_Up: return Key::Up;
    case XK_Right:
    case XK_KP_Right: return Key::Right;
    case XK_Down:
    case XK_KP_Down: return Key::Down;
    case XK_F2: return Key::F2;
    default: return 0;
    }
}

// One character as UTF-8.
std::string Utf8(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// The character a key press types, as UTF-8; empty for none and for control characters. The
// symbol comes from the keyboard's map with Shift, Caps Lock and AltGr applied; Latin-1 symbols
// are their own code points, and symbols beyond carry theirs with 0x01000000 added. What the
// symbol does not name (the keypad's digits) is taken from the Latin-1 text Xlib gives.
std::string TypedText(XKeyEvent& key) {
    char latin1[8];
    KeySym sym = NoSymbol;
    const int length = XLookupString(&key, latin1, sizeof latin1, &sym, nullptr);
    uint32_t c = 0;
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) c = uint32_t(sym);
    else if ((sym & 0xFF000000) == 0x01000000) c = uint32_t(sym & 0x00FFFFFF);
    else if (length == 1) c = static_cast<unsigned char>(latin1[0]);
    if (c < 0x20 || c == 0x7F || c > 0x10FFFF || (c >= 0x80 && c < 0xA0)) return {};
    return Utf8(c);
}

}  // namespace

TimerId X11Platform::StartTimer(uint32_t intervalMs, std::function<void()> onTick) {
    return timers_.Start(intervalMs, std::move(onTick), Clock::now().time_since_epoch());
}

void X11Platform::StopTimer(TimerId id) { timers_.Stop(id); }

bool X11Platform::DispatchEvent(bool wait) {
    bool synced = false;
    for (;;) {
        // With the server gone no event can ever come; the program ends by its normal path.
        if (connectionLost_) return false;
        ReapHelpViewers();
        if (!helpFailures_.empty()) {
            const std::string text = helpFailures_.front();
            helpFailures_.pop_front();
            ShowMessageBox(helpOwner_, text, "Error", MessageIcon::Error);
            return true;
        }
        if (captureBroken_) {
            captureBroken_ = false;
            if (const Handle lost = capture_) {
                capture_ = 0;
                if (WindowData* w = Find(lost); w && w->Sink) w->Sink->NativeCaptureLost();
                return true;
            }
        }
        if (HandleNextXEvent()) return true;
        if (connectionLost_) return false;
        if (stackingChanged_) KeepOverlaysOnTop();
        const bool anyDirty = std::any_of(windows_.begin(), windows_.end(), [](const auto& w) {
            return (IsDirty(*w.second) && w.second->Mapped) || (w.second->ColorKey && w.second->Changed && w.second->Mapped);
        });
        // Input the server holds for us goes before a paint, and a window being mapped is
        // painted once it is: one round trip brings in what is on its way.
        const bool mapping = std::any_of(windows_.begin(), windows_.end(),
                                         [](const auto& w) { return w.second->Shown && !w.second->Mapped; });
        if ((anyDirty || mapping) && !synced) {
            XSync(display_, False);
            synced = true;
            continue;
        }
        // A paint goes before a tick that is due, as on Windows, so that what a tick changes is
        // seen no later than the next tick.
        if (anyDirty) {
            PaintDirtyWindows();
            return true;
        }
        timers_.QueueDue(Clock::now().time_since_epoch());
        if (timers_.DispatchTick()) return true;
        if (reader_) reader_->ReleaseIfIdle(Clock::now());
        if (!wait) return false;
        synced = false;
        WaitForEvents(!timers_.Empty());
    }
}

bool X11Platform::HandleNextXEvent() {
    // The server's own bookkeeping (exposures, mapping, properties) is taken in passing: one
    // dispatched event is one the toolkit hears of.
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (HandleXEvent(event)) return true;
    }
    return false;
}

void X11Platform::WaitForEvents(bool anyTimers) {
    XFlush(display_);
    // Flushing may have read events into Xlib's queue, where poll cannot see them.
    if (XEventsQueued(display_, QueuedAlready) > 0 || connectionLost_) return;
    int timeout = -1;
    if (anyTimers) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*timers_.NextDue() - Clock::now().time_since_epoch()).count();
        timeout = int(std::clamp<long long>(left, 0, 60'000));
    }
    // Once screen reads have stopped, the loop wakes once more to let go of what they kept.
    if (const auto due = reader_ ? reader_->ReleaseDue() : std::nullopt) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
        const int release = int(std::clamp<long long>(left, 0, 60'000));
        timeout = timeout < 0 ? release : std::min(timeout, release);
    }
    // A started help viewer wakes the loop when it ends, so that it is collected then.
    std::vector<pollfd> fds{{ConnectionNumber(display_), POLLIN, 0}};
    for (const auto& [pid, ended] : helpViewers_)
        if (ended >= 0) fds.push_back({ended, POLLIN, 0});
    // A signal (EINTR) ends the wait early, which costs only a look round the loop.
    if (poll(fds.data(), nfds_t(fds.size()), timeout) < 0 && errno != EINTR)
        std::perror("reruzere: waiting for events");
}

bool X11Platform::HandleXEvent(XEvent& event) {
    if (reader_) reader_->Notice(event);
    if (event.xany.window == root_) {
        HandleRootEvent(event);
        return false;
    }
    WindowData* w = FindWindow(event.xany.window);
    if (!w) return false;
    switch (event.type) {
    case Expose:
        MarkDirty(*w, {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                       event.xexpose.y + event.xexpose.height});
        break;
    case MapNotify:
        w->Mapped = true;
        if (IsTopLevel(*w)) ApplyPendingFocus(*w);
        break;
    case UnmapNotify:
        w->Mapped = false;
        // The server ends a pointer grab whose window leaves the screen, without a release.
        if (CaptureWithin(Handle(w->Id))) captureBroken_ = true;
        break;
    case ConfigureNotify:
        // Only a managed window is moved by anyone but us; report where its frame now stands.
        if (w->Kind == WindowKind::Dialog && w->Sink && w->Mapped) {
            const Point client = ClientToScreen(Handle(w->Id), {0, 0});
            const Point outer{client.X - w->Frame.Left, client.Y - w->Frame.Top};
            if (outer.X != w->Bounds.Left || outer.Y != w->Bounds.Top) {
                w->Bounds = {outer.X, outer.Y, outer.X + w->Bounds.Width(), outer.Y + w->Bounds.Height()};
                w->Sink->NativeMoved(outer);
                return true;
            }
        }
        break;
    case PropertyNotify:
        if (event.xproperty.atom == atoms_.NetFrameExtents && w->Kind == WindowKind::Dialog) {
            Atom type;
            int format;
            unsigned long count = 0, after;
            unsigned char* data = nullptr;
            w->Frame = {};
            if (XGetWindowProperty(display_, w->Id, atoms_.NetFrameExtents, 0, 4, False, XA_CARDINAL, &type, &format,
                                   &count, &after, &data) == Success && data && count == 4 && format == 32) {
                const long* e = reinterpret_cast<const long*>(data);
                w->Frame = {int32_t(e[0]), int32_t(e[2]), int32_t(e[1]), int32_t(e[3])};
            }
            if (data) XFree(data);
        }
        break;
    case ClientMessage:
        if (event.xclient.message_type != atoms_.WmProtocols ||
            Atom(event.xclient.data.l[0]) != atoms_.WmDeleteWindow || !w->Sink)
            return false;
        w->Sink->NativeCloseRequest();
        return true;
    case FocusIn:
    case FocusOut:
        HandleFocus(event.xfocus, *w);
        return true;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case LeaveNotify:
    case KeyPress:
        if (!AcceptsInput(*w)) return false;
        HandleInput(event, *w);
        diagnostics::InputHandled();
        return true;
    default:
        break;
    }
    return false;
}

bool X11Platform::AcceptsInput(const WindowData& w) {
    if (!modal_) return true;
    return TopLevelOf(Handle(w.Id)) == TopLevelOf(modal_);
}

void X11Platform::HandleInput(XEvent& event, WindowData& w) {
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        lastEventTime_ = b.time;
        // Buttons 4 to 7 are the wheel's, which no control uses.
        if (b.button < Button1 || b.button > Button3 || !w.Sink) return;
        const TMouseButton button = b.button == Button1   ? TMouseButton::mbLeft
                                    : b.button == Button2 ? TMouseButton::mbMiddle
                                                          : TMouseButton::mbRight;
        // The state is that before the event; the button that changed counts as it is after it.
        const unsigned int changed = Button1Mask << (b.button - Button1);
        const unsigned int state = event.type == ButtonPress ? b.state | changed : b.state & ~changed;
        if (event.type == ButtonPress) w.Sink->NativeMouseDown(button, ShiftOf(state), {b.x, b.y});
        else w.Sink->NativeMouseUp(button, ShiftOf(state), {b.x, b.y});
        if (event.type == ButtonRelease) RaiseOverlays();
        return;
    }
    case MotionNotify:
        if (w.Sink) w.Sink->NativeMouseMove(ShiftOf(event.xmotion.state), {event.xmotion.x, event.xmotion.y});
        return;
    case LeaveNotify:
        if (event.xcrossing.mode == NotifyNormal && w.Sink) w.Sink->NativeMouseLeave();
        return;
    case KeyPress: {
        lastEventTime_ = event.xkey.time;
        const KeySym sym = XLookupKeysym(&event.xkey, 0);
        // Alt+F4 closes the panel, as the help says; without a window manager nobody else makes
        // it a close request.
        WindowData* top = TopLevelOf(Handle(w.Id));
        if (sym == XK_F4 && (event.xkey.state & Mod1Mask) && top && top->Kind == WindowKind::Dialog && top->Sink &&
            !WindowManagerRuns()) {
            top->Sink->NativeCloseRequest();
            return;
        }
        const int key = KeyOf(sym);
        // Ctrl and Alt make a key a command or a mnemonic, not typing.
        const std::string text = event.xkey.state & (ControlMask | Mod1Mask) ? std::string() : TypedText(event.xkey);
        if (!key && text.empty()) return;
        // Keys go to the control that has the focus in the window they came to, and so does the
        // character the key typed, even when the key moved the focus.
        Handle target = focus_;
        if (!Find(target) || TopLevelOf(focus_) != TopLevelOf(Handle(w.Id))) target = Handle(w.Id);
        if (WindowData* t = Find(target); key && t && t->Sink) t->Sink->NativeKeyDown(key, ShiftOf(event.xkey.state));
        if (WindowData* t = Find(target); !text.empty() && t && t->Sink) t->Sink->NativeText(text);
        RaiseOverlays();
        return;
    }
    default:
        return;
    }
}

void X11Platform::HandleFocus(const XFocusChangeEvent& event, WindowData& w) {
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab || !IsTopLevel(w)) return;
    if (event.type == FocusIn && event.detail != NotifyInferior && event.detail != NotifyPointer) {
        // The window manager gave a top-level window the focus: its keys go on to the control
        // that had the focus in it.
        if (focus_ && TopLevelOf(focus_) == &w) return;
        if (w.Sink && !w.Sink->NativeActivated()) {
            LoseFocus();
            focus_ = Handle(w.Id);
        }
    } else if (event.type == FocusOut && event.detail != NotifyInferior && event.detail != NotifyPointer) {
        // The keyboard went to another program's window.
        Window now = 0;
        int revert;
        XGetInputFocus(display_, &now, &revert);
        if (!FindWindow(now)) LoseFocus();
    }
}

void X11Platform::HandleRootEvent(const XEvent& event) {
    // The window an event on the root's children is about sits at the same place in each of these.
    Window changed = 0;
    switch (event.type) {
    case PropertyNotify:
        // Another window became active: the overlay goes back on top of it.
        if (event.xproperty.atom == atoms_.NetActiveWindow) RaiseOverlays();
        return;
    case ConfigureNotify:
        if (event.xconfigure.window == root_) {
            ScreenChanged();
            return;
        }
        changed = event.xconfigure.window;
        break;
    case MapNotify: changed = event.xmap.window; break;
    case ReparentNotify: changed = event.xreparent.window; break;
    case CirculateNotify: changed = event.xcirculate.window; break;
    default: return;
    }
    // The overlays' own moves and raises change nothing above them.
    const WindowData* ours = FindWindow(changed);
    if (!ours || ours->Kind != WindowKind::Borderless) stackingChanged_ = true;
}

void X11Platform::KeepOverlaysOnTop() {
    stackingChanged_ = false;
    if (modal_) return;
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) return;
    ErrorTrap trap(display_);  // another program's window may go at any moment
    Window* const end = children + count;
    for (auto& [h, o] : windows_) {
        if (o->Kind != WindowKind::Borderless || !o->Mapped) continue;
        const Rect overlay = o->Bounds.Offset(origin_.X, origin_.Y);
        // The children come bottom to top: those after the overlay lie above it.
        Window* above = std::find(children, end, o->Id);
        bool covered = false;
        for (above = above == end ? end : above + 1; above != end && !covered; ++above) {
            if (const WindowData* ours = FindWindow(*above); ours && ours->Kind == WindowKind::Borderless) continue;
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, *above, &a) || a.map_state != IsViewable) continue;
            // Menus, on-screen displays and screen lockers (override-redirect, as the overlay is) keep
            // their place: raising over them would start a raising match with any that raise themselves.
            if (a.override_redirect) continue;
            const int size = 2 * a.border_width;
            covered = !overlay.Intersect({a.x, a.y, a.x + a.width + size, a.y + a.height + size}).IsEmpty();
        }
        // One raise for the change that covered it.
        if (covered) XRaiseWindow(display_, o->Id);
    }
    XFree(children);
}

void X11Platform::ScreenChanged() {
    XWindowAttributes screen{};
    XGetWindowAttributes(display_, root_, &screen);
    const Point old = origin_;
    const Rect primary = PrimaryMonitorArea();
    origin_ = {primary.Left, primary.Top};
    for (auto& [h, w] : windows_) {
        if (!IsTopLevel(*w) || !w->Shown) continue;
        // Where the window's frame stands on the X screen.
        const Rect at = w->Bounds.Offset(old.X, old.Y);
        Rect outer{at.Left, at.Top, at.Right + w->Frame.Left + w->Frame.Right, at.Bottom + w->Frame.Top + w->Frame.Bottom};
        // One wholly beyond the smaller screen could no longer be reached, nor closed without a
        // window manager: it is brought back, as far in as its size allows.
        const bool beyond = outer.Intersect({0, 0, screen.width, screen.height}).IsEmpty();
        if (beyond) {
            const Point in{std::clamp(outer.Left, 0, std::max(0, screen.width - outer.Width())),
                           std::clamp(outer.Top, 0, std::max(0, screen.height - outer.Height()))};
            outer = {in.X, in.Y, in.X + outer.Width(), in.Y + outer.Height()};
        }
        // The toolkit counts from the primary monitor's corner, which may have moved.
        const Point corner{outer.Left - origin_.X, outer.Top - origin_.Y};
        if (corner.X == w->Bounds.Left && corner.Y == w->Bounds.Top) continue;
        const Rect bounds{corner.X, corner.Y, corner.X + w->Bounds.Width(), corner.Y + w->Bounds.Height()};
        if (beyond) SetBounds(h, bounds);
        else w->Bounds = bounds;
        if (w->Sink) w->Sink->NativeMoved(corner);
    }
}

bool X11Platform::CaptureWithin(Handle w) {
    for (Handle c = capture_; c; c = Find(c) ? Find(c)->Parent : 0)
        if (c == w) return true;
    return false;
}

void X11Platform::RaiseOverlays() {
    if (modal_) return;
    for (auto& [h, w] : windows_)
        if (w->Kind == WindowKind::Borderless && w->Shown) XRaiseWindow(display_, w->Id);
}

void X11Platform::PaintDirtyWindows() {
    // The shapes before the pixels: a compositing manager repaints what a paint damages within
    // the shape it knows at that moment, so pixels painted before the shape takes them in would
    // stay unseen until something else is drawn there.
    std::set<Window> touched;  // for the diagnostic build's counters
    // A new mask only when something drawn in the window changed; a move changes nothing.
    std::set<WindowData*> staleMasks;
    for (auto& [h, w] : windows_)
        if (WindowData* top = TopLevelOf(h); w->Changed && top && top->ColorKey && top->Mapped) staleMasks.insert(top);
    for (WindowData* top : staleMasks) {
        UpdateColorKeyMask(*top);
        touched.insert(top->Id);
    }
    for (auto& [h, w] : windows_)
        if (IsDirty(*w) && w->Mapped) {
            PaintWindow(*w);
            const Window top = TopLevelOf(h)->Id;
            diagnostics::Painted(top);
            touched.insert(top);
        }
    // A colour-keyed window not on screen yet keeps its changes for the mask made once it is.
    for (auto& [h, w] : windows_)
        if (WindowData* top = TopLevelOf(h); !top || !top->ColorKey || top->Mapped) w->Changed = false;
    for (Window top : touched) diagnostics::Publish(display_, top);
}

void X11Platform::PaintWindow(WindowData& w) {
    const Rect box = w.DirtyArea;
    w.DirtyArea = {};
    if (!w.Sink) return;
    WindowData* top = TopLevelOf(Handle(w.Id));
    const PixelFormat format{w.WindowVisual, w.Colors, w.Depth, top ? top->ColorKey : std::nullopt};
    // Painted off screen band by band, each band copied in one go: nothing flickers, and the
    // buffer does not grow with the window.
    Pixmap buffer = XCreatePixmap(display_, w.Id, unsigned(box.Width()), unsigned(BandRows(box)), unsigned(w.Depth));
    GC gc = XCreateGC(display_, w.Id, 0, nullptr);
    ForEachBand(box, [&](const Rect& band) {
        {
            X11Surface surface(display_, buffer, format, fonts_, {-band.Left, -band.Top}, {0, 0, band.Width(), band.Height()});
            w.Sink->NativePaint(surface);
        }
        XCopyArea(display_, buffer, w.Id, gc, 0, 0, unsigned(band.Width()), unsigned(band.Height()), band.Left, band.Top);
    });
    XFreeGC(display_, gc);
    XFreePixmap(display_, buffer);
}

void X11Platform::UpdateColorKeyMask(WindowData& top) {
    const int32_t width = top.Bounds.Width(), height = top.Bounds.Height();
    if (width <= 0 || height <= 0) return;
    Pixmap mask = XCreatePixmap(display_, top.Id, unsigned(width), unsigned(height), 1);
    const PixelFormat format{nullptr, 0, 1, top.ColorKey};
    // The window and each shown child in creation order (later children lie above earlier ones),
    // each at its place in the window and clipped to its own and its parents' boxes.
    for (auto& [h, w] : windows_) {
        if (TopLevelOf(h) != &top || !w->Sink) continue;
        Point offset{0, 0};
        Rect clip{0, 0, width, height};
        bool shown = true;
        for (WindowData* c = w.get(); c && c != &top; c = Find(c->Parent)) {
            shown = shown && c->Shown;
            offset = {offset.X + c->Bounds.Left, offset.Y + c->Bounds.Top};
        }
        if (!shown) continue;
        for (WindowData* c = w.get(); c && c != &top; c = Find(c->Parent)) {
            Point at{0, 0};
            for (WindowData* p = c; p && p != &top; p = Find(p->Parent)) at = {at.X + p->Bounds.Left, at.Y + p->Bounds.Top};
            const Rect box{at.X, at.Y, at.X + c->Bounds.Width(), at.Y + c->Bounds.Height()};
            clip = clip.Intersect(box);
        }
        if (clip.IsEmpty()) continue;
        X11Surface surface(display_, mask, format, fonts_, offset, clip);
        w->Sink->NativePaint(surface);
    }
    diagnostics::Shaped(top.Id);
    // The same mask cuts out what shows and what takes clicks.
    XShapeCombineMask(display_, top.Id, ShapeBounding, 0, 0, mask, ShapeSet);
    XShapeCombineMask(display_, top.Id, ShapeInput, 0, 0, mask, ShapeSet);
    XFreePixmap(display_, mask);
}

void X11Platform::ReapHelpViewers() {
    for (auto it = helpViewers_.begin(); it != helpViewers_.end();) {
        int status = 0;
        const pid_t done = waitpid(it->first, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done == it->first && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            helpFailures_.push_back("The help viewer xdg-open could not open the help (it ended with " +
                                    (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                                       : std::string("a signal")) +
                                    ").");
        if (it->second >= 0) close(it->second);
        it = helpViewers_.erase(it);
    }
}

}  // namespace tk::x11
