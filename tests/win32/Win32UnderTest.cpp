// The Win32 platform under the contract suite: time is real, input is posted to the window's queue.
#include <windows.h>

#include <chrono>

#include "PlatformUnderTest.h"
#include "toolkit/win32/Win32Platform.h"

namespace contract {

namespace {

// The Post methods only queue messages; a window sees them once Pass dispatches.
class Win32UnderTest : public PlatformUnderTest {
public:
    tk::Platform& Platform() override { return platform_; }

    // A steady clock, unaffected by changes to the system time; its starting point is arbitrary,
    // so only differences mean anything.
    uint64_t Now() override {
        using namespace std::chrono;
        return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    // Dispatches what is waiting, then sleeps until new input or the end of the time. The loop's
    // condition keeps end - now above zero, so the unsigned difference cannot wrap.
    void Pass(uint32_t ms) override {
        const uint64_t end = Now() + ms;
        for (uint64_t now = Now(); now < end; now = Now()) {
            while (platform_.DispatchEvent(false)) {
            }
            // MWMO_INPUTAVAILABLE makes the wait return also for input already seen but still in
            // the queue.
            MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(end - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
        // Takes what came during the last wait, and makes Pass(0) dispatch too.
        while (platform_.DispatchEvent(false)) {
        }
    }

    // Sleeps without dispatching, so messages and timers pile up meanwhile.
    void Busy(uint32_t ms) override { Sleep(ms); }
    bool ExactClock() const override { return false; }

    void PostMouse(tk::Handle h, bool down, tk::TMouseButton button, tk::Point client) override {
        const UINT message = button == tk::TMouseButton::mbLeft    ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                             : button == tk::TMouseButton::mbRight ? (down ? WM_RBUTTONDOWN : WM_RBUTTONUP)
                                                                   : (down ? WM_MBUTTONDOWN : WM_MBUTTONUP);
        // Each coordinate keeps its low 16 bits, so -1 travels as 0xFFFF and reads as -1 again
        // when taken as signed.
        PostMessageA(reinterpret_cast<HWND>(h), message, 0, MAKELPARAM(client.X, client.Y));
    }
    void PostTyping(tk::Handle h, const std::string& text) override {
        // The loop's TranslateMessage makes each key's WM_CHAR, as for keys from the keyboard.
        for (char c : text) {
            const UINT key = c >= 'a' && c <= 'z' ? UINT(c - 'a' + 'A') : UINT(c);  // digits and blank are their own keys
            PostMessageA(reinterpret_cast<HWND>(h), WM_KEYDOWN, key, LPARAM(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16 | 1);
        }
        // The closing Backspace follows the whole text, so typing "ab" into an edit leaves "a".
        PostMessageA(reinterpret_cast<HWND>(h), WM_KEYDOWN, VK_BACK, LPARAM(MapVirtualKeyA(VK_BACK, MAPVK_VK_TO_VSC)) << 16 | 1);
    }
    void PostCloseRequest(tk::Handle h) override { PostMessageA(reinterpret_cast<HWND>(h), WM_CLOSE, 0, 0); }
    void LoseConnection() override { PostQuitMessage(0); }

private:
    tk::win32::Win32Platform platform_{GetModuleHandleA(nullptr)};
};

}  // namespace

std::vector<PlatformKind> PlatformsUnderTest() {
    return {{"Win32", [] { return std::make_unique<Win32UnderTest>(); }}};
}

}  // namespace contract
