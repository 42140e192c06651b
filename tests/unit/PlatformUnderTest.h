#pragma once
// What the platform contract suite (PlatformContractTest.cpp) needs of a platform beyond the
// Platform interface: making one, letting time pass, and queuing input as its window system would.
// Each test program that runs the suite defines PlatformsUnderTest() with the platforms it checks:
// the unit tests the headless platform (HeadlessUnderTest.cpp), the Windows test program the Win32
// platform under Wine (tests/win32/Win32UnderTest.cpp).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/Platform.h"

namespace contract {

class PlatformUnderTest {
public:
    virtual ~PlatformUnderTest() = default;
    virtual tk::Platform& Platform() = 0;

    // Milliseconds on the clock the platform's timers follow, from an arbitrary start.
    virtual uint64_t Now() = 0;
    // Lets ms milliseconds pass with the loop idle: every event that comes meanwhile is dispatched.
    virtual void Pass(uint32_t ms) = 0;
    // Lets ms milliseconds pass with the loop busy, as in a long handler: nothing is dispatched.
    virtual void Busy(uint32_t ms) = 0;
    // True when time moves only by Pass and Busy, so every tick comes exactly on time. On real time
    // a loaded machine delays ticks and drops some, but never brings one early or adds one.
    virtual bool ExactClock() const = 0;

    // Queue input for a window as its window system would; it reaches the window through DispatchEvent only.
    virtual void PostMouse(tk::Handle h, bool down, tk::TMouseButton button, tk::Point client) = 0;
    virtual void PostCloseRequest(tk::Handle h) = 0;
    // Queue the key presses that type text (lower-case letters, digits and blanks), then Backspace,
    // for a window that has the keyboard focus, as its window system would.
    virtual void PostTyping(tk::Handle h, const std::string& text) = 0;
    // The window system ends the loop for good: on X11 the connection to the server breaks, on
    // Windows the quit message comes.
    virtual void LoseConnection() = 0;
    // A window painted all over in one colour now shows it on the screen, over screenArea. A window
    // system does this by itself; a platform without a screen is told here what its reads see.
    virtual void ShowOnScreen(tk::Handle /*window*/, const tk::Rect& /*screenArea*/, tk::TColor /*colour*/) {}
};

// One read beneath `ours`, into a picture of its own.
inline tk::ScreenPicture ReadBeneath(tk::Platform& platform, std::initializer_list<tk::Handle> ours, const tk::Rect& area) {
    tk::ScreenPicture picture;
    platform.ReadScreenBeneath(std::span<const tk::Handle>(ours.begin(), ours.size()), area, picture);
    return picture;
}

// A toolkit colour (0x00BBGGRR) as a pixel of a picture read from the screen (0x00RRGGBB).
inline uint32_t PixelOf(tk::TColor colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

struct PlatformKind {
    std::string Name;
    std::function<std::unique_ptr<PlatformUnderTest>()> Make;
};
inline void PrintTo(const PlatformKind& kind, std::ostream* os) { *os << kind.Name; }

std::vector<PlatformKind> PlatformsUnderTest();

}  // namespace contract
