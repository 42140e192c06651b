// The headless platform under the contract suite: its manual clock is the time that passes.
#include "PlatformUnderTest.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace contract {

namespace {

// Input and close requests go through Post, so they run as the platform's queued work, while time,
// lost connections and screen content go straight to the platform.
class HeadlessUnderTest : public PlatformUnderTest {
public:
    tk::Platform& Platform() override { return platform_; }
    uint64_t Now() override { return platform_.Now(); }
    void Pass(uint32_t ms) override { platform_.Advance(ms); }
    void Busy(uint32_t ms) override { platform_.AdvanceBusy(ms); }
    bool ExactClock() const override { return true; }

    // Captured by value, because the arguments of this call may be gone by the time the queued
    // work runs.
    void PostMouse(tk::Handle h, bool down, tk::TMouseButton button, tk::Point client) override {
        platform_.Post([this, h, down, button, client] {
            down ? platform_.MouseDown(h, client, button) : platform_.MouseUp(h, client, button);
        });
    }
    // The handle is ignored, since Type and KeyDown are given no window. Text and Backspace share
    // one queued item, which keeps them in that order.
    void PostTyping(tk::Handle, const std::string& text) override {
        platform_.Post([this, text] {
            platform_.Type(text);
            platform_.KeyDown(tk::Key::Back);
        });
    }
    void PostCloseRequest(tk::Handle h) override {
        platform_.Post([this, h] { platform_.RequestClose(h); });
    }
    void LoseConnection() override { platform_.LoseConnection(); }
    void ShowOnScreen(tk::Handle window, const tk::Rect& screenArea, tk::TColor colour) override {
        platform_.Shows[window] = {{screenArea, PixelOf(colour)}};
    }

private:
    tk::headless::HeadlessPlatform platform_{1024, 768};
};

}  // namespace

// The factory builds a new object at each call, so no clock or window state carries over.
std::vector<PlatformKind> PlatformsUnderTest() {
    return {{"Headless", [] { return std::make_unique<HeadlessUnderTest>(); }}};
}

}  // namespace contract
