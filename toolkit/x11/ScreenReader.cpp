#include "ScreenReader.h"

#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>

#include <algorithm>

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
    shape_ = XShapeQueryExtension(display_, &event, &error);
}

ScreenReader::~ScreenReader() { Release(); }

Rect ScreenReader::Canvas::NeedBox() const {
    Rect box{Area.Right, Area.Bottom, Area.Left, Area.Top};
    for (int32_t y = Area.Top; y < Area.Bottom; ++y) {
        const auto row = State.begin() + ptrdiff_t(Index(Area.Left, y));
        const auto first = std::find(row, row + Area.Width(), Needed);
        if (first == row + Area.Width()) continue;
        const auto last =
            std::find(std::make_reverse_iterator(row + Area.Width()), std::make_reverse_iterator(first), Needed);
        box = {std::min(box.Left, Area.Left + int32_t(first - row)), std::min(box.Top, y),
               std::max(box.Right, Area.Left + int32_t(last.base() - row)), y + 1};
    }
    return box.IsEmpty() ? Rect{} : box;
}

void ScreenReader::Canvas::Mark(const Rect& r) {
    for (int32_t y = r.Top; y < r.Bottom; ++y) std::fill_n(State.begin() + ptrdiff_t(Index(r.Left, y)), r.Width(), Needed);
}

void ScreenReader::Canvas::Fill(const Rect& shape, const Rect& part, const Bitmap* piece) {
    const Rect r = shape.Intersect(part);
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            if (const size_t i = Index(x, y); State[i] == Needed) {
                if (piece) Pixels.Pixels[i] = piece->At(x - part.Left, y - part.Top);
                State[i] = piece ? Got : Stale;
            }
}

std::vector<Rect> ScreenReader::BoundingShape(Window w, const XWindowAttributes& a, Point origin) {
    // Without the extension no window has a shape other than its rectangle.
    if (!shape_) return {Outer(a).Offset(origin.X - a.x - a.border_width, origin.Y - a.y - a.border_width)};
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display_, w, ShapeBounding, &count, &ordering);
    std::vector<Rect> shape;
    shape.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        shape.push_back(Rect{rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height}.Offset(
            origin.X, origin.Y));
    if (rects) XFree(rects);
    return shape;
}

ScreenPicture ScreenReader::Read(Window above, const Rect& area) {
    lastRead_ = Clock::now();
    const size_t count = size_t(area.Width()) * size_t(area.Height());
    ScreenPicture picture{.How = ScreenReading::Beneath,
                          .Pixels = {.Width = area.Width(), .Height = area.Height(), .Pixels = std::vector<uint32_t>(count)},
                          .Ours = {}};
    std::vector<uint8_t> known(count, Got);
    Canvas canvas{area, picture.Pixels, known};

    XWindowAttributes root{};
    XGetWindowAttributes(display_, root_, &root);
    // Parts off the screen stay black and are nobody's.
    const Rect screen = Rect{0, 0, root.width, root.height}.Intersect(area);
    if (xwayland_) {
        // The root shows nothing there: every pixel comes from an X window beneath, or stays black.
        canvas.Mark(screen);
    } else {
        if (!screen.IsEmpty() && grab_.Read(root_, root.visual, root.depth, screen, piece_))
            for (int32_t y = screen.Top; y < screen.Bottom; ++y)
                std::copy_n(&piece_.Pixels[size_t(y - screen.Top) * size_t(screen.Width())], screen.Width(),
                            &picture.Pixels.Pixels[canvas.Index(screen.Left, y)]);
        ErrorTrap trap(display_);  // the window may have gone meanwhile
        XWindowAttributes a{};
        Window child = 0;
        Point origin;
        if (XGetWindowAttributes(display_, above, &a) &&
            XTranslateCoordinates(display_, above, root_, 0, 0, &origin.X, &origin.Y, &child))
            for (const Rect& r : BoundingShape(above, a, origin)) canvas.Mark(r.Intersect(screen));
    }
    if (const Window top = TopLevelOf(above); composite_ && top) FillFromBeneath(top, canvas);

    // Under Xwayland a pixel no X window covers belongs to a Wayland program, if to anybody.
    if (xwayland_ && known[canvas.Index(area.Left + area.Width() / 2, area.Top + area.Height() / 2)] == Needed)
        return {.How = ScreenReading::Unreadable, .Pixels = {}, .Ours = {}};
    const uint8_t unknown = xwayland_ ? Stale : Needed | Stale;
    if (std::any_of(known.begin(), known.end(), [&](uint8_t k) { return k & unknown; })) {
        picture.How = ScreenReading::ThroughWindow;
        for (uint8_t& k : known) k = (k & unknown) ? 1 : 0;
        picture.Ours = std::move(known);
    }
    return picture;
}

void ScreenReader::FillFromBeneath(Window top, Canvas& canvas) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) return;
    // XQueryTree lists the children bottom to top.
    const ptrdiff_t at = std::find(children, children + count, top) - children;
    Rect box = canvas.NeedBox();
    for (ptrdiff_t i = at; i-- > 0 && !box.IsEmpty();)
        if (FillFrom(children[i], canvas, box)) box = canvas.NeedBox();
    if (children) XFree(children);
    // A redirection asked for on the way takes effect now, not whenever the loop next flushes.
    XFlush(display_);
}

bool ScreenReader::FillFrom(Window w, Canvas& canvas, const Rect& box) {
    ErrorTrap trap(display_);  // another program's window may go at any moment
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable || a.c_class != InputOutput) return false;
    const Rect part = Outer(a).Intersect(box);
    if (part.IsEmpty()) return false;
    const std::vector<Rect> shape = BoundingShape(w, a, {a.x + a.border_width, a.y + a.border_width});
    const auto unknown = [&] {
        for (const Rect& r : shape) canvas.Fill(r, part, nullptr);
        return true;
    };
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
    const bool read = grab_.Read(pixmap, a.visual, a.depth, part.Offset(-a.x, -a.y), piece_);
    XFreePixmap(display_, pixmap);
    if (!read) {
        // Gone meanwhile, or a new window under an old one's id: redirected afresh by the next read.
        redirected_.erase(w);
        return unknown();
    }
    for (const Rect& r : shape) canvas.Fill(r, part, &piece_);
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
    ErrorTrap trap(display_);
    for (;;) {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, w, &rootReturn, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root_) return w;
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
    lastRead_.reset();
}

}  // namespace tk::x11
