// The X11 platform under the contract suite, on the display in $DISPLAY: real time passes, and
// input is sent to the window through the X server as any client's would be.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "PlatformUnderTest.h"
#include "toolkit/x11/ScreenReader.h"
#include "toolkit/x11/X11Platform.h"

namespace contract {

namespace {

class X11UnderTest : public PlatformUnderTest {
public:
    tk::Platform& Platform() override { return platform_; }
    uint64_t Now() override {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    void Pass(uint32_t ms) override {
        const uint64_t end = Now() + ms;
        while (Now() < end)
            if (!platform_.DispatchEvent(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Busy(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    bool ExactClock() const override { return false; }

    void PostMouse(tk::Handle h, bool down, tk::TMouseButton button, tk::Point client) override {
        XEvent event{};
        XButtonEvent& b = event.xbutton;
        b.type = down ? ButtonPress : ButtonRelease;
        b.display = display_.get();
        b.window = Window(h);
        b.root = DefaultRootWindow(display_.get());
        b.x = client.X;
        b.y = client.Y;
        b.button = button == tk::TMouseButton::mbLeft ? Button1 : button == tk::TMouseButton::mbMiddle ? Button2 : Button3;
        b.same_screen = True;
        // With no event mask the event goes to the client that made the window: the platform.
        XSendEvent(display_.get(), Window(h), False, 0, &event);
        XSync(display_.get(), False);  // the server has it, so it waits for the loop like any input
    }
    void PostTyping(tk::Handle h, const std::string& text) override {
        std::vector<KeySym> keys;
        for (char c : text) keys.push_back(c == ' ' ? XK_space : KeySym(c));  // Latin-1 symbols are their characters
        keys.push_back(XK_BackSpace);
        for (KeySym sym : keys) {
            XEvent event{};
            XKeyEvent& k = event.xkey;
            k.type = KeyPress;
            k.display = display_.get();
            k.window = Window(h);
            k.root = DefaultRootWindow(display_.get());
            k.keycode = XKeysymToKeycode(display_.get(), sym);
            k.same_screen = True;
            XSendEvent(display_.get(), Window(h), False, 0, &event);
        }
        XSync(display_.get(), False);
    }
    void PostCloseRequest(tk::Handle h) override {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(h);
        event.xclient.message_type = XInternAtom(display_.get(), "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display_.get(), "WM_DELETE_WINDOW", False));
        XSendEvent(display_.get(), Window(h), False, 0, &event);
        XSync(display_.get(), False);  // the server has it, so it waits for the loop like any input
    }
    // The platform's end of the connection is cut, as when the server goes.
    void LoseConnection() override { shutdown(ConnectionNumber(display_.get()), SHUT_RDWR); }

private:
    struct CloseDisplay {
        void operator()(Display* d) const { XCloseDisplay(d); }
    };
    // Declared first, so the display is closed after the platform that uses it has gone.
    std::unique_ptr<Display, CloseDisplay> display_{XOpenDisplay(nullptr)};
    tk::x11::X11Platform platform_{display_.get(), tk::Bitmap{}, tk::x11::MakeScreenReader};
};

}  // namespace

std::vector<PlatformKind> PlatformsUnderTest() {
    return {{"X11", [] { return std::make_unique<X11UnderTest>(); }}};
}

}  // namespace contract
