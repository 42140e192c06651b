// Before Xlib, whose macros (None, Success) would break it.
#include "tests/measure/Donut.h"

#include "DonutPicture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Renders a synthetic star to 8-bit grey samples and uploads them as a server-side pixmap.
// DonutPicture makes the samples; GreyPixmap writes them into a client-side image and copies that
// to the server. The pixmap returned is the caller's to free.
Pixmap DonutPicture(Display* d, Window w, int width, int height, double dx, double dy) {
    rz::test::DonutParams star;
    star.width = width;
    star.height = height;
    star.cx = width / 2.0;
    star.cy = height / 2.0;
    star.radius = 0.4 * std::min(width, height);
    star.obstruction = 0.35;
    star.dx = dx;
    star.dy = dy;
    star.seeing = 1.5;
    star.peak = 200;
    star.background = 20;
    const rz::test::Frame frame = rz::test::MakeDonut(star);
    std::vector<unsigned char> grey(size_t(width) * size_t(height));
    // Clamped before narrowing, since a sample of 260 would otherwise wrap to 4, a dark pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey[size_t(y) * size_t(width) + size_t(x)] = static_cast<unsigned char>(std::clamp(std::lround(frame.At(x, y)), 0L, 255L));
    return GreyPixmap(d, w, width, height, grey.data());
}

Pixmap GreyPixmap(Display* d, Window w, int width, int height, const unsigned char* grey) {
    const int screen = DefaultScreen(d);
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, 0, nullptr,
                                 unsigned(width), unsigned(height), 32, 0);
    // Sized from the row stride XCreateImage worked out, padding included. It must come from
    // malloc, because XDestroyImage frees it with the image.
    image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(height)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long v = grey[size_t(y) * size_t(width) + size_t(x)];
            // The same byte goes in all three channels, so 200 becomes 0xC8C8C8; this relies on a
            // visual with 8 bits per channel.
            XPutPixel(image, x, y, v << 16 | v << 8 | v);
        }
    // Same depth as the image, or XPutImage would fail with BadMatch.
    const Pixmap picture = XCreatePixmap(d, w, unsigned(width), unsigned(height), unsigned(DefaultDepth(d, screen)));
    GC gc = XCreateGC(d, picture, 0, nullptr);
    XPutImage(d, picture, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(d, gc);
    XDestroyImage(image);
    return picture;
}
