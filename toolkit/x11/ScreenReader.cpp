#include "ScreenReader.h"

#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstring>

#include "Errors.h"

namespace tk::x11 {

namespace {

// A window's rectangle, border included, in its parent's coordinates.
Rect Outer(const XWindowAttributes& a) {
    return {a.x, a.y, a.x + a.width + 2 * a.border_width, a.y + a.height + 2 * a.border_width};
}

}  // namespace

ScreenReader::ScreenReader(Display* display, Window root, bool xwayland, bool sharedMemory)
    : display_(display), root_(root), xwayland_(xwayland), grab_(display, sharedMemory) {
    int event = 0, error = 0, major = 0, minor = 2;
    composite_ = XCompositeQueryExtension(display_, &event, &error) && XCompositeQueryVersion(display_, &major, &minor) &&
                 (major > 0 || minor >= 2);
    shape_ = XShapeQueryExtension(display_, &shapeEvent_, &error);
    // The root's own size and its children's coming, going, moving and restacking: what the reads
    // keep is asked again after them. Added to what this connection already hears of the root.
    XWindowAttributes a{};
    XGetWindowAttributes(display_, root_, &a);
    XSelectInput(display_, root_, a.your_event_mask | StructureNotifyMask | SubstructureNotifyMask);
}

ScreenReader::~ScreenReader() { Release(); }

Rect ScreenReader::Canvas::NeedBox() const {
    Rect box{Area.Right, Area.Bottom, Area.Left, Area.Top};
    const auto width = size_t(Area.Width());
    for (int32_t y = Area.Top; y < Area.Bottom; ++y) {
        const uint8_t* row = &State[Index(Area.Left, y)];
        const auto* first = static_cast<const uint8_t*>(std::memchr(row, Needed, width));
        if (!first) continue;
        const auto* last = static_cast<const uint8_t*>(memrchr(first, Needed, width - size_t(first - row)));
        box = {std::min(box.Left, Area.Left + int32_t(first - row)), std::min(box.Top, y),
               std::max(box.Right, Area.Left + int32_t(last - row) + 1), y + 1};
    }
    return box.IsEmpty() ? Rect{} : box;
}

void ScreenReader::Canvas::Mark(const Rect& r, uint8_t owner) {
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        std::fill_n(State.begin() + ptrdiff_t(Index(r.Left, y)), r.Width(), Needed);
        std::fill_n(Owner.begin() + ptrdiff_t(Index(r.Left, y)), r.Width(), owner);
    }
}

void ScreenReader::Canvas::Fill(const Rect& shape, const Rect& part, const Bitmap* piece) {
    const Rect r = shape.Intersect(part);
    const uint8_t now = piece ? Got : Stale;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        // Plain pointers and selects, not branches: the rows run on vectors.
        uint8_t* __restrict state = &State[Index(r.Left, y)];
        const int32_t n = r.Width();
        if (piece) {
            uint32_t* __restrict out = &Pixels.Pixels[Index(r.Left, y)];
            const uint32_t* in = &piece->Pixels[size_t(y - part.Top) * size_t(piece->Width) + size_t(r.Left - part.Left)];
            for (int32_t x = 0; x < n; ++x) out[x] = state[x] == Needed ? in[x] : out[x];
        }
        for (int32_t x = 0; x < n; ++x) state[x] = state[x] == Needed ? now : state[x];
    }
}

bool ScreenReader::Changes(const XEvent& event) const {
    if (shape_ && event.type == shapeEvent_ + ShapeNotify) return true;
    if (event.xany.window != root_) return false;
    switch (event.type) {
    case CreateNotify:
    case DestroyNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case ConfigureNotify:
    case GravityNotify:
    case CirculateNotify: return true;
    default: return false;
    }
}

bool ScreenReader::ChangesQueued() {
    struct Scan {
        const ScreenReader* reader;
        bool changes;
    } scan{this, false};
    XEvent unused;
    // A predicate that takes nothing: the events stay queued for the program's loop.
    XCheckIfEvent(
        display_, &unused,
        [](Display*, XEvent* event, XPointer arg) -> Bool {
            Scan& scan = *reinterpret_cast<Scan*>(arg);
            scan.changes = scan.changes || scan.reader->Changes(*event);
            return False;
        },
        reinterpret_cast<XPointer>(&scan));
    return scan.changes;
}

void ScreenReader::Notice(const XEvent& event) {
    if (Changes(event)) stale_ = true;
}

void ScreenReader::Forget() {
    stale_ = false;
    rootKnown_ = false;
    stack_.clear();
    stackKnown_ = false;
    seen_.clear();
    topOf_.clear();
}

const ScreenReader::Seen& ScreenReader::Look(Window w) {
    const auto [it, made] = seen_.try_emplace(w);
    Seen& seen = it->second;
    if (!made) return seen;
    ErrorTrap trap(display_);  // another program's window may go at any moment
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a)) return seen;
    seen.Viewable = a.map_state == IsViewable && a.c_class == InputOutput;
    seen.Outer = Outer(a);
    seen.Kind = a.visual;
    seen.Depth = a.depth;
    const Point inside{a.x + a.border_width, a.y + a.border_width};
    // Without the extension no window has a shape other than its rectangle.
    if (!shape_) {
        seen.Shape = {seen.Outer};
        return seen;
    }
    // A new shape is an event too.
    XShapeSelectInput(display_, w, ShapeNotifyMask);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display_, w, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        seen.Shape.push_back(Rect{rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height}.Offset(
            inside.X, inside.Y));
    if (rects) XFree(rects);
    return seen;
}

const std::vector<Window>& ScreenReader::Stack() {
    if (stackKnown_) return stack_;
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) {
        stack_.assign(children, children + count);
        stackKnown_ = true;
    }
    if (children) XFree(children);
    return stack_;
}

void ScreenReader::Read(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) {
    lastRead_ = Clock::now();
    if (stale_ || ChangesQueued()) Forget();
    if (!rootKnown_) {
        XWindowAttributes root{};
        XGetWindowAttributes(display_, root_, &root);
        screen_ = {0, 0, root.width, root.height};
        rootKind_ = root.visual;
        rootDepth_ = root.depth;
        rootKnown_ = true;
    }
    const size_t count = size_t(area.Width()) * size_t(area.Height());
    picture.How = ScreenReading::Beneath;
    picture.Pixels.Width = area.Width();
    picture.Pixels.Height = area.Height();
    // Parts off the screen stay black and are nobody's. An area wholly on the screen is read
    // straight into the picture.
    const Rect screen = screen_.Intersect(area);
    const bool whole = !xwayland_ && screen == area;
    if (whole) picture.Pixels.Pixels.resize(count);
    else picture.Pixels.Pixels.assign(count, 0);
    picture.Ours.assign(count, 0);
    known_.assign(count, Got);
    Canvas canvas{area, picture.Pixels, known_, picture.Ours};
    if (xwayland_) {
        // The root shows nothing there: every pixel comes from an X window beneath, or stays black.
        canvas.Mark(screen, 0);
    } else if (!screen.IsEmpty()) {
        if (!grab_.Read(root_, rootKind_, rootDepth_, screen, whole ? picture.Pixels : piece_)) {
            stale_ = true;  // the screen's size changed meanwhile, say
            if (whole) std::fill(picture.Pixels.Pixels.begin(), picture.Pixels.Pixels.end(), 0);
        } else if (!whole) {
            for (int32_t y = screen.Top; y < screen.Bottom; ++y)
                std::copy_n(&piece_.Pixels[size_t(y - screen.Top) * size_t(screen.Width())], screen.Width(),
                            &picture.Pixels.Pixels[canvas.Index(screen.Left, y)]);
        }
    }
    // The last listed first, so that the first listed's marks lie over the others'.
    ourTops_.clear();
    for (size_t i = ours.size(); i-- > 0;) {
        const Window top = TopLevelOf(Window(ours[i]));
        if (!top) continue;
        ourTops_.push_back(top);
        if (const Seen& seen = Look(top); seen.Viewable)
            for (const Rect& r : seen.Shape) canvas.Mark(r.Intersect(screen), uint8_t(i + 1));
    }
    if (composite_) FillFromOthers(canvas);

    // Under Xwayland a pixel no X window covers belongs to a Wayland program, if to anybody.
    if (xwayland_ && known_[canvas.Index(area.Left + area.Width() / 2, area.Top + area.Height() / 2)] == Needed) {
        picture.How = ScreenReading::Unreadable;
        picture.Pixels.Width = picture.Pixels.Height = 0;
        picture.Pixels.Pixels.clear();
        picture.Ours.clear();
        return;
    }
    const uint8_t unknown = xwayland_ ? Stale : Needed | Stale;
    uint8_t any = 0;
    const uint8_t* known = known_.data();
    uint8_t* __restrict owner = picture.Ours.data();
    for (size_t i = 0; i < count; ++i) {  // selects, not branches: on vectors
        const uint8_t missing = (known[i] & unknown) ? 1 : 0;
        any |= missing;
        owner[i] = missing ? (owner[i] ? owner[i] : ScreenPicture::Unsettled) : 0;
    }
    if (any) picture.How = ScreenReading::ThroughWindow;
    else picture.Ours.clear();
}

void ScreenReader::FillFromOthers(Canvas& canvas) {
    const std::vector<Window>& stack = Stack();
    Rect box = canvas.NeedBox();
    for (auto w = stack.rbegin(); w != stack.rend() && !box.IsEmpty(); ++w)
        if (std::find(ourTops_.begin(), ourTops_.end(), *w) == ourTops_.end() && FillFrom(*w, canvas, box))
            box = canvas.NeedBox();
    // A redirection asked for on the way takes effect now, not whenever the loop next flushes.
    XFlush(display_);
}

bool ScreenReader::FillFrom(Window w, Canvas& canvas, const Rect& box) {
    const Seen& seen = Look(w);
    if (!seen.Viewable) return false;
    const Rect part = seen.Outer.Intersect(box);
    if (part.IsEmpty()) return false;
    const auto unknown = [&] {
        for (const Rect& r : seen.Shape) canvas.Fill(r, part, nullptr);
        return true;
    };
    ErrorTrap trap(display_);  // another program's window may go at any moment
    if (redirected_.insert(w).second) {
        const bool offScreen = Redirected(w);  // by a compositing manager, say
        XCompositeRedirectWindow(display_, w, CompositeRedirectAutomatic);
        // A window put off screen now gets what the screen shows as its first contents, our pixels
        // included, and its program is asked to draw what they covered again. Until it has (by the
        // next read), those pixels are ours still, and no window further down may fill them.
        if (!offScreen) return unknown();
    }
    // The pixmap holds the window with its border, its outer corner at (0, 0).
    const Pixmap pixmap = XCompositeNameWindowPixmap(display_, w);
    const bool read = grab_.Read(pixmap, seen.Kind, seen.Depth, part.Offset(-seen.Outer.Left, -seen.Outer.Top), piece_);
    XFreePixmap(display_, pixmap);
    if (!read) {
        // Gone meanwhile, or a new window under an old one's id: redirected afresh by the next
        // read, which asks about the windows again.
        redirected_.erase(w);
        stale_ = true;
        return unknown();
    }
    for (const Rect& r : seen.Shape) canvas.Fill(r, part, &piece_);
    return true;
}

bool ScreenReader::Redirected(Window w) {
    // The server names the pixmap of a window only while some client keeps it off screen.
    ErrorTrap trap(display_);
    const Pixmap pixmap = XCompositeNameWindowPixmap(display_, w);
    const bool named = !trap.Failed();
    if (named) XFreePixmap(display_, pixmap);
    return named;
}

Window ScreenReader::TopLevelOf(Window w) {
    const auto [it, made] = topOf_.try_emplace(w, 0);
    if (!made) return it->second;
    ErrorTrap trap(display_);
    for (;;) {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, w, &rootReturn, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root_) return it->second = w;
        if (parent == 0) return 0;
        w = parent;
    }
}

std::optional<ScreenReader::Clock::time_point> ScreenReader::ReleaseDue() const {
    if (!lastRead_) return std::nullopt;
    return *lastRead_ + IdleRelease;
}

void ScreenReader::ReleaseIfIdle(Clock::time_point now) {
    if (const auto due = ReleaseDue(); due && now >= *due) Release();
}

void ScreenReader::Release() {
    {
        ErrorTrap trap(display_);  // windows that have gone meanwhile
        for (const Window w : redirected_) XCompositeUnredirectWindow(display_, w, CompositeRedirectAutomatic);
    }
    redirected_.clear();
    grab_.Release();
    piece_ = {};
    known_ = {};
    ourTops_ = {};
    Forget();
    stack_ = {};
    seen_ = {};
    topOf_ = {};
    lastRead_.reset();
}

std::unique_ptr<ScreenBeneath> MakeScreenReader(Display* display, Window root, bool xwayland) {
    return std::make_unique<ScreenReader>(display, root, xwayland, true);
}

}  // namespace tk::x11
