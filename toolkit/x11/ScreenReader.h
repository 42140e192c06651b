#pragma once
// Reads an area of the screen as it looks beneath our top-level windows. The root is read as the
// screen shows it; the pixels where our windows lie (a managed window's frame included) are then
// filled from the other windows, topmost first, each read from the off-screen pixmap the Composite
// extension keeps for it while it is redirected (automatic redirection: the server still draws the
// screen as before, and other clients may redirect it as well). Pixels that no other window covers
// (the bare root) cannot be had that way and are reported as ours.
//
// Under Xwayland the root holds nothing of the screen and Wayland programs' pixels cannot be read
// at all: there the whole area is filled from X windows beneath, and an area whose centre no X
// window covers is unreadable.
//
// Reads come ten times a second while a measurement runs. What does not change from one to the
// next (the root's size, the stacking of its children, their places and shapes, our windows'
// frames) is asked of the server once and kept until an event says the windows changed: the
// reader selects those events itself, and is shown each one the program takes from the queue
// (Notice) as well as those still waiting there at a read. What the reads keep (the shared-memory
// segment, the redirections, what they know of the windows) is let go once none has come for
// IdleRelease.
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "ImageGrab.h"
#include "ScreenBeneath.h"

namespace tk::x11 {

class ScreenReader final : public ScreenBeneath {
public:
    static constexpr std::chrono::milliseconds IdleRelease{1000};

    // Without sharedMemory every read goes through the socket (to measure what MIT-SHM saves).
    ScreenReader(Display* display, Window root, bool xwayland, bool sharedMemory);
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    ~ScreenReader() override;

    void Read(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) override;
    void Notice(const XEvent& event) override;
    std::optional<Clock::time_point> ReleaseDue() const override;
    void ReleaseIfIdle(Clock::time_point now) override;
    void Release();
    bool SharedMemory() const { return grab_.SharedMemory(); }

private:
    // What is known of each pixel of the area.
    enum PixelState : uint8_t {
        Got = 0,     // read from the root, or from a window beneath ours
        Needed = 1,  // ours: to be read from a window beneath
        Stale = 2,   // ours, over a window whose pixmap may still hold our pixels (see FillFrom)
    };
    // The area's pixels, what is known of them, and whose they are.
    struct Canvas {
        Rect Area;
        Bitmap& Pixels;
        std::vector<uint8_t>& State;
        std::vector<uint8_t>& Owner;
        size_t Index(int32_t x, int32_t y) const {
            return size_t(y - Area.Top) * size_t(Area.Width()) + size_t(x - Area.Left);
        }
        // The smallest rectangle that holds every needed pixel; empty when none is needed.
        Rect NeedBox() const;
        // Marks the pixels of r (inside the area) as needed, and as owner's.
        void Mark(const Rect& r, uint8_t owner);
        // Fills the needed pixels of shape that lie in part from piece, which holds part; without
        // a piece, marks them stale.
        void Fill(const Rect& shape, const Rect& part, const Bitmap* piece);
    };
    // What the reads know of one of the root's children until the windows change.
    struct Seen {
        bool Viewable = false;  // mapped, its contents drawn (InputOutput)
        Rect Outer;             // border included, in root coordinates
        Visual* Kind = nullptr;
        int Depth = 0;
        std::vector<Rect> Shape;  // its bounding shape in root coordinates
    };

    // Whether the event changes what the reads know of the windows.
    bool Changes(const XEvent& event) const;
    // Whether such an event waits in the queue, left there for the program.
    bool ChangesQueued();
    // Lets go of what the reads know of the windows: the next read asks again.
    void Forget();
    const Seen& Look(Window w);
    // The root's children, bottom to top.
    const std::vector<Window>& Stack();
    // Fills needed pixels from the windows that are not ours, topmost first.
    void FillFromOthers(Canvas& canvas);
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
    int shapeEvent_ = 0;
    ImageGrab grab_;
    Bitmap piece_;                // the last part read, kept for the next read
    std::vector<uint8_t> known_;  // each pixel's PixelState, kept for the next read
    std::set<Window> redirected_;
    std::optional<Clock::time_point> lastRead_;

    // What the reads know of the windows; stale_ when an event changed them.
    bool stale_ = false;
    bool rootKnown_ = false;
    Rect screen_;
    Visual* rootKind_ = nullptr;
    int rootDepth_ = 0;
    std::vector<Window> stack_;
    bool stackKnown_ = false;
    std::unordered_map<Window, Seen> seen_;
    std::unordered_map<Window, Window> topOf_;
    std::vector<Window> ourTops_;  // this read's, kept for the next
};

// The program's reader (MakeScreenBeneath): through MIT-SHM where the server offers it.
std::unique_ptr<ScreenBeneath> MakeScreenReader(Display* display, Window root, bool xwayland);

}  // namespace tk::x11
