// The native end-to-end tests' eyes and hands on the X server, beside xdotool's input:
//   probe windows              the root's mapped children, topmost first, with their properties and
//                              shapes, as JSON on standard output
//   probe contents WINDOW      a 32-bit window's own contents, as a binary RGBA PAM
//   probe close WINDOW         a WM_DELETE_WINDOW request to the window, as a window manager sends it
//   probe catch LOG X Y W H    a window lying beneath everything that shows the test picture and logs
//                              the left button's presses and releases in root coordinates
//   probe donut X Y W H DX DY  a window lying beneath everything that shows a defocused star whose
//                              shadow is offset by (DX, DY) px; a line "DX DY" on standard input
//                              moves the shadow. Prints "ready" once each picture is on screen;
//                              ends when standard input does
//   probe picture X Y PNG...   the same with the grey PNG files' pictures instead, shown in turn ten
//                              times a second where several are given; ends when standard input does
// The screen itself is read by the tests' pictures.py, as for the Wine tests.
// Before Xlib, whose macros (None, Success) would break it.
#include "DonutPicture.h"

#include <stb_image.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// A property's 32-bit items (as longs, the way Xlib hands them out), or nothing when it is absent.
std::vector<long> Longs(Display* d, Window w, const char* name, Atom type = AnyPropertyType) {
    Atom actual;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 20, False, type, &actual, &format, &count, &after,
                           &data) == Success && data && format == 32)
        items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return items;
}

std::string Text(Display* d, Window w, Atom property) {
    XTextProperty text{};
    std::string out;
    if (XGetTextProperty(d, w, &text, property) && text.value) out.assign(reinterpret_cast<char*>(text.value), text.nitems);
    if (text.value) XFree(text.value);
    return out;
}

std::string LongList(const std::vector<long>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + std::to_string(items[i]);
    return out + "]";
}

std::string ShapeRects(Display* d, Window w, int kind) {
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, w, kind, &count, &ordering);
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += std::string(i ? "," : "") + "[" + std::to_string(rects[i].x) + "," + std::to_string(rects[i].y) + "," +
               std::to_string(rects[i].width) + "," + std::to_string(rects[i].height) + "]";
    if (rects) XFree(rects);
    return out + "]";
}

// The window a frame holds: w itself when it is named, else the first named window inside it
// (searched depth levels deep); w when there is none.
Window ClientOf(Display* d, Window w, int depth) {
    if (!Text(d, w, XA_WM_NAME).empty() || depth == 0) return w;
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = w;
    if (XQueryTree(d, w, &rootReturn, &parent, &children, &count))
        for (unsigned int i = 0; i < count && found == w; ++i) {
            const Window c = ClientOf(d, children[i], depth - 1);
            if (!Text(d, c, XA_WM_NAME).empty()) found = c;
        }
    if (children) XFree(children);
    return found;
}

// A window can go between XQueryTree and the questions asked about it (a window manager's frame
// as its window hides): the questions then answer nothing, and one left out of the list is
// looked for again at the caller's next poll, instead of the default handler ending the probe.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

int ListWindows(Display* d) {
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(d);
    XVisualInfo argb;
    const bool hasArgb = XMatchVisualInfo(d, DefaultScreen(d), 32, TrueColor, &argb);
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(d, root, &rootReturn, &parent, &children, &count);
    // A compositing manager owns this selection while it runs.
    const bool compositor = XGetSelectionOwner(d, XInternAtom(d, "_NET_WM_CM_S0", False)) != None;
    std::printf("{\"argb_visual\":%s,\"compositor\":%s,\"windows\":[", hasArgb ? "true" : "false",
                compositor ? "true" : "false");
    bool first = true;
    // XQueryTree lists the children bottom to top.
    for (unsigned int i = count; i-- > 0;) {
        const Window w = children[i];
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) continue;
        // Under a window manager the top-level window is its frame; the program's window is inside.
        const Window c = ClientOf(d, w, 2);
        XClassHint hint{};
        std::string instance, klass;
        if (XGetClassHint(d, c, &hint)) {
            instance = hint.res_name ? hint.res_name : "";
            klass = hint.res_class ? hint.res_class : "";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        XSizeHints size{};
        long supplied = 0;
        const bool hasSize = XGetWMNormalHints(d, c, &size, &supplied);
        std::string protocols = "[";
        Atom* atoms = nullptr;
        int atomCount = 0;
        if (XGetWMProtocols(d, c, &atoms, &atomCount))
            for (int k = 0; k < atomCount; ++k) {
                char* name = XGetAtomName(d, atoms[k]);
                protocols += std::string(k ? "," : "") + Quoted(name ? name : "");
                if (name) XFree(name);
            }
        if (atoms) XFree(atoms);
        protocols += "]";
        Window transient = 0;
        XGetTransientForHint(d, c, &transient);
        const std::vector<long> icon = Longs(d, c, "_NET_WM_ICON", XA_CARDINAL);
        std::vector<long> iconSize(icon.begin(), icon.begin() + std::min<size_t>(2, icon.size()));
        std::printf("%s{\"id\":%lu,\"client\":%lu,\"name\":%s,\"class\":[%s,%s],\"override_redirect\":%s,\"depth\":%d,"
                    "\"rect\":[%d,%d,%d,%d],\"size_hints\":%s,\"protocols\":%s,\"icon_size\":%s,\"motif_hints\":%s,"
                    "\"transient_for\":%lu,\"pid\":%s,\"bounding\":%s,\"input\":%s}",
                    first ? "" : ",", w, c, Quoted(Text(d, c, XA_WM_NAME)).c_str(), Quoted(instance).c_str(),
                    Quoted(klass).c_str(), a.override_redirect ? "true" : "false", a.depth, a.x, a.y, a.width,
                    a.height,
                    hasSize ? ("{\"flags\":" + std::to_string(size.flags) + ",\"min\":[" +
                               std::to_string(size.min_width) + "," + std::to_string(size.min_height) + "],\"max\":[" +
                               std::to_string(size.max_width) + "," + std::to_string(size.max_height) + "]}")
                                  .c_str()
                            : "null",
                    protocols.c_str(), LongList(iconSize).c_str(),
                    LongList(Longs(d, c, "_MOTIF_WM_HINTS")).c_str(), transient,
                    LongList(Longs(d, c, "_NET_WM_PID", XA_CARDINAL)).c_str(), ShapeRects(d, w, ShapeBounding).c_str(),
                    ShapeRects(d, w, ShapeInput).c_str());
        first = false;
    }
    if (children) XFree(children);
    std::printf("]}\n");
    return 0;
}

// What a compositor blends: the window's own pixels, which it keeps off screen, read whole with alpha.
int ReadContents(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.depth != 32) return 1;
    XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return 1;
    std::printf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", a.width, a.height);
    std::vector<unsigned char> row(size_t(a.width) * 4);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // ARGB, 8 bits a channel, alpha in the high byte.
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &row[size_t(x) * 4];
            out[0] = (pixel >> 16) & 0xFF;
            out[1] = (pixel >> 8) & 0xFF;
            out[2] = pixel & 0xFF;
            out[3] = (pixel >> 24) & 0xFF;
        }
        std::fwrite(row.data(), 1, row.size(), stdout);
    }
    XDestroyImage(image);
    return 0;
}

int RequestClose(Display* d, Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &event);
    XSync(d, False);
    return 0;
}

// The test picture: every pixel's colour follows from its place on the screen, so a pixel that shows
// through from beneath can be told from any other (tests/e2e/x11/session.py computes the same).
// Red and green are never equal and never 0 or 255, so no pixel of it is grey, white, black or one of
// the circles' and markers' pure colours.
unsigned long PictureAt(int x, int y) {
    const unsigned long red = 1 + 2 * (x % 127), green = 2 + 2 * (y % 126), blue = ((x / 127) * 9 + y / 126) & 0xFF;
    return red << 16 | green << 8 | blue;
}

int CatchClicks(Display* d, const char* logPath, int left, int top, int width, int height) {
    FILE* log = std::fopen(logPath, "w");
    if (!log) return 1;
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes{};
    // Placed where asked, with no window manager involved.
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), left, top, unsigned(width), unsigned(height), 0,
                                   DefaultDepth(d, screen), InputOutput, DefaultVisual(d, screen),
                                   CWOverrideRedirect | CWEventMask, &attributes);
    XImage* picture = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, 0, nullptr,
                                   unsigned(width), unsigned(height), 32, 0);
    picture->data = static_cast<char*>(std::malloc(size_t(picture->bytes_per_line) * size_t(height)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) XPutPixel(picture, x, y, PictureAt(left + x, top + y));
    GC gc = XCreateGC(d, w, 0, nullptr);
    // Lowered before it is mapped, so it lies beneath the program's windows however late it starts.
    XLowerWindow(d, w);
    XMapWindow(d, w);
    bool ready = false;
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == Expose) {
            XPutImage(d, w, gc, picture, 0, 0, 0, 0, unsigned(width), unsigned(height));
            XSync(d, False);
            if (!ready) std::fputs("ready\n", log);
            ready = true;
        } else if ((event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.button == Button1) {
            std::fprintf(log, "%s %d %d\n", event.type == ButtonPress ? "down" : "up", event.xbutton.x_root,
                         event.xbutton.y_root);
        }
        std::fflush(log);
    }
}

// A picture as the window's background: the server itself draws any part of it that comes to
// light, whoever reads the window.
void ShowPicture(Display* d, Window w, Pixmap picture) {
    XSetWindowBackgroundPixmap(d, w, picture);
    XFreePixmap(d, picture);
    XClearWindow(d, w);
}

// A window lying beneath the program's windows however late they start, showing picture(): again
// at each line read from standard input (the shadow's new offset for a donut), and every
// `turnMs` ms where it is above 0. Prints "ready" once each picture given by a line is on screen.
template <typename Picture>
int RunBeneath(Display* d, int left, int top, int width, int height, int turnMs, Picture picture) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), left, top, unsigned(width), unsigned(height), 0,
                                   CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask,
                                   &attributes);
    ShowPicture(d, w, picture(w, nullptr));
    XLowerWindow(d, w);
    XMapWindow(d, w);
    bool shown = false;
    std::string input;
    for (;;) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == Expose && !shown) {
                XSync(d, False);
                std::puts("ready");
                std::fflush(stdout);
                shown = true;
            }
        }
        pollfd fds[] = {{ConnectionNumber(d), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int ready = poll(fds, 2, turnMs > 0 ? turnMs : -1);
        if (ready < 0) return 1;
        if (ready == 0) {
            ShowPicture(d, w, picture(w, nullptr));
            XFlush(d);
            continue;
        }
        if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
        char chunk[256];
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) return 0;
        input.append(chunk, size_t(got));
        for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
            ShowPicture(d, w, picture(w, input.c_str()));
            XSync(d, False);
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

// A clean defocused star filling the window, in 8-bit grey; a line "DX DY" moves its shadow.
int RunDonut(Display* d, int left, int top, int width, int height, double dx, double dy) {
    return RunBeneath(d, left, top, width, height, 0, [&](Window w, const char* line) {
        if (line) std::sscanf(line, "%lf %lf", &dx, &dy);
        return DonutPicture(d, w, width, height, dx, dy);
    });
}

// Grey PNG files of one size, each as a pixmap, shown in turn: the frames of a camera that a
// capture program shows.
int RunPictures(Display* d, int left, int top, const std::vector<std::string>& files) {
    struct Grey {
        int width = 0, height = 0;
        std::vector<unsigned char> samples;
    };
    std::vector<Grey> frames;
    for (const std::string& file : files) {
        Grey g;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &g.width, &g.height, &channels, 1);
        if (!data || (!frames.empty() && (g.width != frames[0].width || g.height != frames[0].height))) {
            std::fprintf(stderr, "probe: %s is no grey PNG of the first one's size\n", file.c_str());
            stbi_image_free(data);
            return 2;
        }
        g.samples.assign(data, data + size_t(g.width) * size_t(g.height));
        stbi_image_free(data);
        frames.push_back(std::move(g));
    }
    size_t next = 0;
    return RunBeneath(d, left, top, frames[0].width, frames[0].height, frames.size() > 1 ? 100 : 0, [&](Window w, const char*) {
        const Grey& g = frames[next++ % frames.size()];
        return GreyPixmap(d, w, g.width, g.height, g.samples.data());
    });
}

// An on-screen display as some programs make them: override-redirect, and raising itself whenever
// anything comes to lie above it. Logs "ready", then "raised" at every raise.
int RunOsd(Display* d, const char* logPath, int left, int top, int width, int height) {
    FILE* log = std::fopen(logPath, "w");
    if (!log) return 1;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x4080C0;
    attributes.event_mask = VisibilityChangeMask;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), left, top, unsigned(width), unsigned(height), 0,
                                   CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(d, w);
    XSync(d, False);
    std::fputs("ready\n", log);
    std::fflush(log);
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == VisibilityNotify && event.xvisibility.state != VisibilityUnobscured) {
            XRaiseWindow(d, w);
            XSync(d, False);
            std::fputs("raised\n", log);
            std::fflush(log);
        }
    }
}

// The window that has the keyboard focus.
int PrintFocus(Display* d) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    std::printf("%lu\n", focus);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "probe: cannot open the X display\n");
        return 2;
    }
    if (command == "windows" && argc == 2) return ListWindows(d);
    if (command == "contents" && argc == 3) return ReadContents(d, Window(std::strtoul(argv[2], nullptr, 0)));
    if (command == "close" && argc == 3) return RequestClose(d, Window(std::strtoul(argv[2], nullptr, 0)));
    if (command == "catch" && argc == 7)
        return CatchClicks(d, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (command == "donut" && argc == 8)
        return RunDonut(d, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                        std::atof(argv[6]), std::atof(argv[7]));
    if (command == "picture" && argc >= 5)
        return RunPictures(d, std::atoi(argv[2]), std::atoi(argv[3]), std::vector<std::string>(argv + 4, argv + argc));
    if (command == "osd" && argc == 7)
        return RunOsd(d, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (command == "focus" && argc == 2) return PrintFocus(d);
    std::fprintf(stderr, "usage: probe windows | contents WINDOW | close WINDOW | catch LOG X Y W H | donut X Y W H DX DY | "
                         "picture X Y PNG... | osd LOG X Y W H | focus\n");
    return 2;
}
