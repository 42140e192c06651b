// Checks a running native program from outside, as a user's X server sees it: both top-level
// windows mapped with the expected geometry, the overlay override-redirect with a bounding
// shape that cuts something away, then asks the panel to close as a window manager would
// (WM_DELETE_WINDOW). Built for the build machine, so it also checks an emulated program.
//
//   x11_smoke X,Y,WxH X,Y,WxH     the overlay's and the panel's expected screen rectangles
// Exit code 0 when every check passed and the close request was sent.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct Rect {
    int x, y, w, h;
};

bool ParseRect(const char* text, Rect& r) {
    return std::sscanf(text, "%d,%d,%dx%d", &r.x, &r.y, &r.w, &r.h) == 4;
}

std::string WindowName(Display* d, Window w) {
    XTextProperty property;
    if (!XGetWMName(d, w, &property) || !property.value) return {};
    std::string name(reinterpret_cast<char*>(property.value), property.nitems);
    XFree(property.value);
    return name;
}

// The mapped top-level window of that name (a direct child of the root: no window manager runs).
Window FindMapped(Display* d, const char* name) {
    Window root_return, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && WindowName(d, children[i]) == name)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

int failures = 0;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
}

void CheckGeometry(Display* d, Window w, const char* name, const Rect& want) {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    std::printf("      %s at %d,%d size %dx%d (expected %d,%d %dx%d)\n", name, x, y, a.width, a.height, want.x, want.y,
                want.w, want.h);
    Check(x == want.x && y == want.y && a.width == want.w && a.height == want.h, (std::string(name) + " geometry").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Rect overlayWant, panelWant;
    if (argc != 3 || !ParseRect(argv[1], overlayWant) || !ParseRect(argv[2], panelWant)) {
        std::fprintf(stderr, "usage: %s X,Y,WxH X,Y,WxH\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    // Emulated start-up is slow: wait up to 60 s for both windows.
    Window overlay = 0, panel = 0;
    for (int i = 0; i < 600 && !(overlay && panel); ++i) {
        overlay = FindMapped(d, "Form1");
        panel = FindMapped(d, "Control Panel");
        if (!(overlay && panel)) usleep(100000);
    }
    Check(overlay != 0, "overlay window \"Form1\" mapped");
    Check(panel != 0, "panel window \"Control Panel\" mapped");
    if (!overlay || !panel) return 1;
    // The first paint sets the shape; give it a moment after the map.
    usleep(500000);

    XWindowAttributes a;
    XGetWindowAttributes(d, overlay, &a);
    Check(a.override_redirect, "overlay is override-redirect");
    CheckGeometry(d, overlay, "overlay", overlayWant);
    XGetWindowAttributes(d, panel, &a);
    Check(!a.override_redirect, "panel is managed (not override-redirect)");
    CheckGeometry(d, panel, "panel", panelWant);

    // A shape that only cuts the corners would still pass as "not one rectangle"; the circles'
    // outlines need many rectangles and leave most of the window's area out.
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, overlay, ShapeBounding, &count, &ordering);
    long area = 0;
    for (int i = 0; i < count; ++i) area += long(rects[i].width) * rects[i].height;
    if (rects) XFree(rects);
    std::printf("      bounding shape: %d rectangles, %ld of %d pixels\n", count, area, overlayWant.w * overlayWant.h);
    Check(count > 1 && area > 0 && area < long(overlayWant.w) * overlayWant.h / 4, "overlay's bounding shape is the circles");
    rects = XShapeGetRectangles(d, overlay, ShapeInput, &count, &ordering);
    if (rects) XFree(rects);
    Check(count > 1, "overlay's input shape is cut out too (click-through)");

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = panel;
    close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, panel, False, NoEventMask, &close);
    XSync(d, False);
    std::printf("      sent WM_DELETE_WINDOW to the panel\n");
    XCloseDisplay(d);
    return failures == 0 ? 0 : 1;
}
