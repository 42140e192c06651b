// The cost of one read of the screen beneath the overlay on the X server in $DISPLAY, at the area
// read for an outer circle of 305 px (a quarter of that on each side: 458 px square, about twice
// the start-up circle's), through MIT-SHM and through the socket, with another program's window beneath the
// circles (each pixel under them read from that window's pixmap) and with only the root beneath.
// Prints the median and the mean of `runs` reads (an argument; 200). Then the same for a whole
// reading of the Collimation window with a star beneath: the read, its grey picture, the
// measurement (missing pixels masked) and the picture shown, in the buffers the window keeps.
#include "collimation/GreyPicture.h"
#include "collimation/ScreenSource.h"
#include "collimation/Views.h"
#include "measure/Measure.h"
#include "tests/e2e/x11/DonutPicture.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "toolkit/x11/Errors.h"
#include "toolkit/x11/ScreenReader.h"

namespace {

constexpr int kSide = 458, kLeft = 300, kTop = 200;

// A window of another program lying beneath the area, showing a grey gradient.
Window Beneath(Display* d) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x303030;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), kLeft - 100, kTop - 100, kSide + 200, kSide + 200, 0,
                                   CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                   &attributes);
    XMapWindow(d, w);
    return w;
}

// The overlay as the program shapes it: two circles and four screw markers, all else cut out.
Window Overlay(Display* d) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xFF0000;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), kLeft, kTop, kSide, kSide, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    const Pixmap mask = XCreatePixmap(d, w, kSide, kSide, 1);
    GC gc = XCreateGC(d, mask, 0, nullptr);
    XSetForeground(d, gc, 0);
    XFillRectangle(d, mask, gc, 0, 0, kSide, kSide);
    XSetForeground(d, gc, 1);
    XSetLineAttributes(d, gc, 2, LineSolid, CapButt, JoinMiter);
    const int centre = kSide / 2;
    for (const int diameter : {305, 107}) XDrawArc(d, mask, gc, centre - diameter / 2, centre - diameter / 2, diameter, diameter, 0, 360 * 64);
    for (const int angle : {0, 90, 180, 270}) {
        const double a = angle * 3.14159265 / 180;
        XFillArc(d, mask, gc, int(centre + 170 * std::cos(a)) - 6, int(centre + 170 * std::sin(a)) - 6, 12, 12, 0, 360 * 64);
    }
    XFreeGC(d, gc);
    XShapeCombineMask(d, w, ShapeBounding, 0, 0, mask, ShapeSet);
    XFreePixmap(d, mask);
    XMapRaised(d, w);
    return w;
}

// What the program's loop does between two reads: takes the events that came, showing each to
// the reader, which keeps what it knows of the windows until one changes them.
void TakeEvents(Display* d, tk::x11::ScreenReader& reader) {
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        reader.Notice(event);
    }
}

const char* Name(tk::ScreenReading how) {
    switch (how) {
    case tk::ScreenReading::Beneath: return "beneath";
    case tk::ScreenReading::ThroughWindow: return "through the window";
    case tk::ScreenReading::Unreadable: return "unreadable";
    }
    return "?";
}

void Measure(Display* d, Window overlay, bool shared, const char* what, int runs) {
    tk::x11::ScreenReader reader(d, DefaultRootWindow(d), false, shared);
    const tk::Rect area{kLeft, kTop, kLeft + kSide, kTop + kSide};
    const tk::Handle ours[] = {tk::Handle(overlay)};
    tk::ScreenPicture picture;
    // The first read sets up the shared memory and takes the window beneath off screen.
    reader.Read(ours, area, picture);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        TakeEvents(d, reader);
        const auto start = std::chrono::steady_clock::now();
        reader.Read(ours, area, picture);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("| %s | %s | %s | %.2f ms | %.2f ms |\n", what, shared && reader.SharedMemory() ? "MIT-SHM" : "socket",
                Name(picture.How), ms[ms.size() / 2], std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()));
}

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Each reading as the Collimation window makes it, once the first has set up what it keeps: the
// whole, and its read and its measurement alone.
void MeasureReadings(Display* d, Window overlay, int runs) {
    tk::x11::ScreenReader reader(d, DefaultRootWindow(d), false, true);
    const tk::Rect area{kLeft, kTop, kLeft + kSide, kTop + kSide};
    const tk::Handle ours[] = {tk::Handle(overlay)};
    tk::ScreenPicture picture;
    rz::measure::Image frame;
    GreyPicture grey;
    rz::measure::Measurer measurer;
    ShownPicture shown;
    rz::measure::Result result;
    std::vector<double> whole, read, measured;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (int i = 0; i <= runs; ++i) {
        TakeEvents(d, reader);
        const auto start = Clock::now();
        reader.Read(ours, area, picture);
        GreyOf(picture.Pixels, frame);
        const auto beforeMeasuring = Clock::now();
        result = measurer.Measure({frame.u8.data(), frame.width, frame.height, rz::measure::Sample::U8,
                                   picture.Ours.empty() ? nullptr : picture.Ours.data()});
        const auto afterMeasuring = Clock::now();
        grey.Show(frame, picture.Ours);
        ShowInBox(grey.View(), {}, {0, 0, 256, 256}, shown);
        if (i == 0) continue;
        whole.push_back(ms(start, Clock::now()));
        read.push_back(ms(start, beforeMeasuring));
        measured.push_back(ms(beforeMeasuring, afterMeasuring));
    }
    std::printf("\nA whole reading of the Collimation window, a star's window beneath (%s, %s), medians:\n"
                "read and grey %.2f ms, measurement %.2f ms, all with the picture shown %.2f ms (mean %.2f ms)\n",
                result.Found() ? "found" : std::string(rz::measure::ReasonText(result.reason)).c_str(), Name(picture.How),
                Median(read), Median(measured), Median(whole),
                std::accumulate(whole.begin(), whole.end(), 0.0) / double(whole.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // As the program does: the reads expect some requests to fail.
    bool lost = false;
    tk::x11::WatchErrors(d, &lost);
    const Window beneath = Beneath(d);
    const Window overlay = Overlay(d);
    XSync(d, False);
    std::printf("%d reads of a %d x %d area each\n\n| beneath the circles | transfer | result | median | mean |\n"
                "|---|---|---|---|---|\n", runs, kSide, kSide);
    for (const bool shared : {true, false}) Measure(d, overlay, shared, "another program's window", runs);
    XUnmapWindow(d, beneath);
    XSync(d, False);
    for (const bool shared : {true, false}) Measure(d, overlay, shared, "the root only", runs);

    // A star beneath the circles, as the end-to-end tests' probe shows it: its disc's edge where
    // the outer circle lies, its window reaching beyond the markers.
    constexpr int starSide = 380;
    XMoveResizeWindow(d, beneath, kLeft + (kSide - starSide) / 2, kTop + (kSide - starSide) / 2, starSide, starSide);
    XMapWindow(d, beneath);
    const Pixmap star = DonutPicture(d, beneath, starSide, starSide, 1.4, 0.9);
    XSetWindowBackgroundPixmap(d, beneath, star);
    XFreePixmap(d, star);
    XClearWindow(d, beneath);
    XSync(d, False);
    MeasureReadings(d, overlay, runs);
    XCloseDisplay(d);
    return 0;
}
