// The floor for any X11 program of the native program's shape: an override-redirect window shaped
// to two elliptic rings, and a managed window of fixed size that a close request ends; a bare
// Xlib event loop, no toolkit, no fonts. The native benchmarks compare the program with this one.
//
//   baseline_x11 <left> <top> <side> <left> <top> <width> <height>
//                <outer x> <outer y> <outer w> <outer h> <inner x> <inner y> <inner w> <inner h>
//
// The first window is side x side, the second width x height; the rings sit at the given boxes
// inside the first, drawn with a 3-pixel pen as the program's circles are. A 16th argument "font"
// also opens the program's font through Xft and fontconfig, to show what text costs on its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xft/Xft.h>
#include <X11/extensions/shape.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 16 && argc != 17) return 2;
    int v[15];
    for (int i = 0; i < 15; ++i) v[i] = std::atoi(argv[i + 1]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    if (argc == 17 && !XftFontOpenName(d, screen, "Arial:pixelsize=12")) return 1;

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(d, screen);
    Window overlay = XCreateWindow(d, root, v[0], v[1], v[2], v[2], 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(d, overlay, "baseline overlay");

    // The two rings as a 1-bit mask, set as both the bounding and the input shape.
    Pixmap mask = XCreatePixmap(d, overlay, v[2], v[2], 1);
    GC gc = XCreateGC(d, mask, 0, nullptr);
    XSetForeground(d, gc, 0);
    XFillRectangle(d, mask, gc, 0, 0, v[2], v[2]);
    XSetForeground(d, gc, 1);
    XSetLineAttributes(d, gc, 3, LineSolid, CapButt, JoinMiter);
    for (int ring = 0; ring < 2; ++ring) {
        const int* box = v + 7 + 4 * ring;
        XDrawArc(d, mask, gc, box[0] + 1, box[1] + 1, box[2] - 3, box[3] - 3, 0, 360 * 64);
    }
    XShapeCombineMask(d, overlay, ShapeBounding, 0, 0, mask, ShapeSet);
    XShapeCombineMask(d, overlay, ShapeInput, 0, 0, mask, ShapeSet);
    XFreeGC(d, gc);
    XFreePixmap(d, mask);

    attributes.background_pixel = BlackPixel(d, screen);
    Window panel = XCreateWindow(d, root, v[3], v[4], v[5], v[6], 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixel, &attributes);
    XStoreName(d, panel, "baseline panel");
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = v[3];
    hints.y = v[4];
    hints.min_width = hints.max_width = v[5];
    hints.min_height = hints.max_height = v[6];
    XSetWMNormalHints(d, panel, &hints);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, panel, &deleteWindow, 1);
    XSelectInput(d, panel, ExposureMask);

    XMapWindow(d, overlay);
    XMapWindow(d, panel);
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            Atom(event.xclient.data.l[0]) == deleteWindow)
            break;
    }
    XCloseDisplay(d);
    return 0;
}
