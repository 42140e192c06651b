// The X11 platform's mouse capture when the server will not give the pointer grab: another client
// holds it, so no release can come, and the window hears at once that it has lost the capture.
// Runs on the display in $DISPLAY.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>

#include "QuietSink.h"
#include "toolkit/x11/ScreenReader.h"
#include "toolkit/x11/X11Platform.h"

namespace {

struct CaptureSink : QuietSink {
    int CaptureLosses = 0;
    void NativeCaptureLost() override { ++CaptureLosses; }
};

struct CloseDisplay {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using Connection = std::unique_ptr<Display, CloseDisplay>;

TEST(X11Capture, AGrabHeldByAnotherClientLosesTheCaptureAtOnce) {
    // Another program: a window of its own, on screen, holding the pointer.
    Connection other{XOpenDisplay(nullptr)};
    ASSERT_TRUE(other) << "no X display";
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window holder = XCreateWindow(other.get(), DefaultRootWindow(other.get()), 0, 0, 50, 50, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(other.get(), holder);
    XSync(other.get(), False);
    ASSERT_EQ(XGrabPointer(other.get(), holder, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                           CurrentTime),
              GrabSuccess);

    Connection ours{XOpenDisplay(nullptr)};
    {
        tk::x11::X11Platform platform(ours.get(), tk::Bitmap{}, tk::x11::MakeScreenReader);
        CaptureSink sink;
        const tk::Handle h = platform.CreateNativeWindow(
            {.Kind = tk::WindowKind::Borderless, .Parent = 0, .Caption = "", .Bounds = {100, 100, 200, 200}}, sink);
        platform.SetVisible(h, true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline && platform.DispatchEvent(false)) {
        }
        platform.SetCapture(h);
        EXPECT_EQ(sink.CaptureLosses, 0) << "reported inside SetCapture, not as an event of the loop";
        while (std::chrono::steady_clock::now() < deadline && sink.CaptureLosses == 0 && platform.DispatchEvent(false)) {
        }
        EXPECT_EQ(sink.CaptureLosses, 1);
        platform.DestroyNativeWindow(h);
    }
}

}  // namespace
