#pragma once
// Reads an area of the screen as it looks beneath one of our windows. The root is read as the
// screen shows it; the pixels where our window lies are then filled from the windows beneath it,
// each read from the off-screen pixmap the Composite extension keeps for it while it is redirected
// (automatic redirection: the server still draws the screen as before, and other clients may
// redirect it as well). Pixels that no window beneath covers (the bare root) cannot be had that
// way and are reported as ours.
//
// Under Xwayland the root holds nothing of the screen and Wayland programs' pixels cannot be read
// at all: there the whole area is filled from X windows beneath, and an area whose centre no X
// window covers is unreadable.
//
// Reads come ten times a second while a measurement runs. What they keep between reads (the
// shared-memory segment, the redirections) is let go once none has come for IdleRelease.
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <set>
#include <vector>

#include "ImageGrab.h"
#include "toolkit/Platform.h"

namespace tk::x11 {

class ScreenReader {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds IdleRelease{1000};

    // Without sharedMemory every read goes through the socket (to measure what MIT-SHM saves).
    ScreenReader(Display* display, Window root, bool xwayland, bool sharedMemory);
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    ~ScreenReader();

    // area in root coordinates.
    ScreenPicture Read(Window above, const Rect& area);
    // When what the reads keep is to be let go; nothing when nothing is kept.
    std::optional<Clock::time_point> ReleaseDue() const;
    void ReleaseIfIdle(Clock::time_point now);
    void Release();
    bool SharedMemory() const { return grab_.SharedMemory(); }

private:
    // What is known of each pixel of the area.
    enum PixelState : uint8_t {
        Got = 0,     // read from the root, or from a window beneath ours
        Needed = 1,  // ours: to be read from a window beneath
        Stale = 2,   // ours, over a window whose pixmap may still hold our pixels (see FillFrom)
    };
    // The area's pixels, and what is known of them.
    struct Canvas {
        Rect Area;
        Bitmap& Pixels;
        std::vector<uint8_t>& State;
        size_t Index(int32_t x, int32_t y) const {
            return size_t(y - Area.Top) * size_t(Area.Width()) + size_t(x - Area.Left);
        }
        // The smallest rectangle that holds every needed pixel; empty when none is needed.
        Rect NeedBox() const;
        // Marks the pixels of r (inside the area) as needed.
        void Mark(const Rect& r);
        // Fills the needed pixels of shape that lie in part from piece, which holds part; without
        // a piece, marks them stale.
        void Fill(const Rect& shape, const Rect& part, const Bitmap* piece);
    };

    // w's bounding shape in root coordinates, w's inside corner (a its attributes) at origin.
    std::vector<Rect> BoundingShape(Window w, const XWindowAttributes& a, Point origin);
    // Fills needed pixels from the windows stacked below `top` (a child of the root), topmost first.
    void FillFromBeneath(Window top, Canvas& canvas);
    // Fills needed pixels inside box from one window, or marks them stale where its pixels cannot
    // be trusted; false when it is not on screen there.
    bool FillFrom(Window w, Canvas& canvas, const Rect& box);
    // Whether some client already keeps w's contents off screen.
    bool Redirected(Window w);
    // The root's child that holds w, or 0.
    Window TopLevelOf(Window w);

    Display* display_;
    Window root_;
    bool xwayland_;
    bool composite_ = false;  // the server names windows' pixmaps (Composite 0.2 or later)
    bool shape_ = false;
    ImageGrab grab_;
    Bitmap piece_;  // the last part read, kept for the next read
    std::set<Window> redirected_;
    std::optional<Clock::time_point> lastRead_;
};

}  // namespace tk::x11
