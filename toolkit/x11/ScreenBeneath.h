#pragma once
// What the X11 platform asks of the reader of the screen beneath our windows (ScreenReader.h).
// The platform is told how to make one and makes it at the first read: only measuring reads the
// screen, and on Linux the reader's code comes with the Collimation window's module.
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>

#include "toolkit/Platform.h"

namespace tk::x11 {

class ScreenBeneath {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ScreenBeneath() = default;
    // area in root coordinates; ours are our top-level windows, as Platform::ReadScreenBeneath has them.
    virtual void Read(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) = 0;
    // An event the program took from the queue: what the reads know of the windows is asked again
    // when it changed them.
    virtual void Notice(const XEvent& event) = 0;
    // When what the reads keep is to be let go; nothing when nothing is kept.
    virtual std::optional<Clock::time_point> ReleaseDue() const = 0;
    virtual void ReleaseIfIdle(Clock::time_point now) = 0;
};

// Makes the reader for a display's root (xwayland: the server is Xwayland); null where none can be had.
using MakeScreenBeneath = std::unique_ptr<ScreenBeneath> (*)(Display* display, Window root, bool xwayland);

}  // namespace tk::x11
