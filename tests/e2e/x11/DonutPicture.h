#pragma once
// A defocused star as another program would show it: a pixmap for a window's background, drawn
// from the tests' donut of known truth, or from grey samples. Used by the X11 probe and the
// screen-read benchmark.
#include <X11/Xlib.h>

// The star centred in width x height, its disc 0.4 of the smaller side in radius, its shadow
// (0.35 of that) offset by (dx, dy) px; on the screen of w.
Pixmap DonutPicture(Display* d, Window w, int width, int height, double dx, double dy);
// width x height grey samples, row by row, as a pixmap on the screen of w.
Pixmap GreyPixmap(Display* d, Window w, int width, int height, const unsigned char* grey);
