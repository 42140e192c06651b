// The Win32 platform's own rules beyond the shared contract, checked under Wine (or on Windows):
// what a read of the screen beneath a colour-keyed window holds, the commands added to a window's
// system menu, and the keys that reach a focused child window.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <functional>

#include "PlatformUnderTest.h"
#include "QuietSink.h"

namespace {

// Wine's own ntdll export: the one sure sign of the system the test runs on.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

struct Sink : QuietSink {
    tk::Handle Window = 0;
    std::function<void(tk::Surface&)> Paint = [](tk::Surface&) {};
    std::vector<int32_t> Commands;
    std::vector<int> Keys;

    void NativePaint(tk::Surface& surface) override { Paint(surface); }
    bool NativeKeyDown(int key, tk::TShiftState) override {
        Keys.push_back(key);
        return true;
    }
    void NativeCommand(int32_t id) override { Commands.push_back(id); }
};

class Win32Platform : public testing::Test {
protected:
    ~Win32Platform() override {
        for (const Sink& sink : sinks_) Platform().DestroyNativeWindow(sink.Window);
    }

    tk::Platform& Platform() { return under_->Platform(); }
    void Pass(uint32_t ms) { under_->Pass(ms); }

    Sink& NewWindow(tk::WindowKind kind, tk::Handle parent, const tk::Rect& bounds, std::function<void(tk::Surface&)> paint) {
        Sink& sink = sinks_.emplace_back();
        sink.Paint = std::move(paint);
        sink.Window = Platform().CreateNativeWindow({.Kind = kind, .Parent = parent, .Caption = "Test", .Bounds = bounds,
                                                     .TabStop = kind == tk::WindowKind::Child},
                                                    sink);
        EXPECT_NE(sink.Window, 0u);
        return sink;
    }

    // Polls until done() (bounded); false when it never came.
    bool PassUntil(const std::function<bool()>& done) {
        for (int n = 0; n < 150; ++n) {
            if (done()) return true;
            Pass(20);
        }
        return done();
    }

private:
    std::unique_ptr<contract::PlatformUnderTest> under_ = contract::PlatformsUnderTest().front().Make();
    std::deque<Sink> sinks_;  // a deque: windows keep their sink's address
};

std::function<void(tk::Surface&)> Filled(tk::TColor colour) {
    return [colour](tk::Surface& s) { s.FillRect({0, 0, 4000, 4000}, colour); };
}

TEST_F(Win32Platform, AColourKeyedWindowIsLeftOutOfTheReadOrElseItsOwnPixelsAreMarked) {
    constexpr tk::TColor beneath = 0x2080E0, outline = tk::clLime, marker = 0xC04000;
    const tk::Rect bounds{100, 100, 300, 300};
    Sink& below = NewWindow(tk::WindowKind::Borderless, 0, bounds, Filled(beneath));
    Platform().SetVisible(below.Window, true);
    Sink& overlay = NewWindow(tk::WindowKind::Borderless, 0, bounds, [](tk::Surface& s) {
        s.FillRect({0, 0, 200, 200}, tk::clWhite);
        s.Rectangle({50, 50, 150, 150}, outline, 3, tk::clWhite);
    });
    ASSERT_TRUE(Platform().SetColorKey(overlay.Window, tk::clWhite));
    // A child of its own, as the overlay's screw markers are: its pixels are the window's too.
    const tk::Rect markerBounds{120, 20, 150, 50};
    Sink& child = NewWindow(tk::WindowKind::Child, overlay.Window, markerBounds, Filled(marker));
    Platform().SetVisible(child.Window, true);
    Platform().SetVisible(overlay.Window, true);
    Platform().BringToForeground(overlay.Window);

    // Partly beside the windows, so that the read's pixels and its marks must line up with the screen.
    const tk::Rect area{80, 80, 280, 280};
    const tk::Rect inside = bounds.Intersect(area).Offset(-area.Left, -area.Top);
    tk::ScreenPicture picture;
    const tk::Point markerPixel{bounds.Left + markerBounds.Left + 5 - area.Left, bounds.Top + markerBounds.Top + 5 - area.Top};
    ASSERT_TRUE(PassUntil([&] {
        picture = contract::ReadBeneath(Platform(), {overlay.Window}, area);
        const uint32_t at = picture.Pixels.At(markerPixel.X, markerPixel.Y);
        return at == contract::PixelOf(UnderWine() ? marker : beneath);
    })) << "the windows never showed";

    const size_t count = size_t(area.Width()) * size_t(area.Height());
    ASSERT_EQ(picture.Pixels.Pixels.size(), count);
    if (!UnderWine()) {
        // A copy of the screen without CAPTUREBLT has no layered window in it.
        EXPECT_EQ(picture.How, tk::ScreenReading::Beneath);
        for (int32_t y = inside.Top; y < inside.Bottom; ++y)
            for (int32_t x = inside.Left; x < inside.Right; ++x)
                ASSERT_EQ(picture.Pixels.At(x, y), contract::PixelOf(beneath)) << "at " << x << ", " << y;
        return;
    }
    // Wine copies the screen as shown: the outline and the child are in it, and marked as the window's own.
    ASSERT_EQ(picture.How, tk::ScreenReading::ThroughWindow);
    ASSERT_EQ(picture.Ours.size(), count);
    int outlinePixels = 0, markerPixels = 0;
    for (int32_t y = 0; y < area.Height(); ++y)
        for (int32_t x = 0; x < area.Width(); ++x) {
            const uint32_t pixel = picture.Pixels.At(x, y);
            const bool ours = picture.Ours[size_t(y) * size_t(area.Width()) + size_t(x)] != 0;
            if (!inside.Contains({x, y})) {
                ASSERT_FALSE(ours) << "a pixel beside the window marked at " << x << ", " << y;
            } else if (ours) {
                ASSERT_TRUE(pixel == contract::PixelOf(outline) || pixel == contract::PixelOf(marker)) << "at " << x << ", " << y << ": " << std::hex << pixel;
                outlinePixels += pixel == contract::PixelOf(outline);
                markerPixels += pixel == contract::PixelOf(marker);
            } else {
                ASSERT_EQ(pixel, contract::PixelOf(beneath)) << "a drawn pixel of the window left unmarked at " << x << ", " << y;
            }
        }
    EXPECT_EQ(markerPixels, markerBounds.Width() * markerBounds.Height());
    EXPECT_GE(outlinePixels, 4 * 100) << "the outline's pixels";
}

TEST_F(Win32Platform, AHiddenWindowLeavesNothingOfItsOwnInTheRead) {
    Sink& hidden = NewWindow(tk::WindowKind::Borderless, 0, {100, 100, 200, 200}, Filled(tk::clLime));
    const tk::ScreenPicture picture = contract::ReadBeneath(Platform(), {hidden.Window}, {90, 90, 210, 210});
    EXPECT_EQ(picture.How, tk::ScreenReading::Beneath);
    EXPECT_TRUE(picture.Ours.empty());
}

TEST_F(Win32Platform, SystemMenuCommandsFollowTheStandardItemsAfterOneSeparatorAndReachTheWindow) {
    Sink& form = NewWindow(tk::WindowKind::Dialog, 0, {100, 100, 300, 200}, Filled(tk::clBtnFace));
    const HWND hwnd = reinterpret_cast<HWND>(form.Window);
    const int standard = GetMenuItemCount(GetSystemMenu(hwnd, FALSE));
    ASSERT_GT(standard, 0);
    Platform().AddSystemMenuCommand(form.Window, 0, "Measure collimation\tF2");
    Platform().AddSystemMenuCommand(form.Window, 1, "Télescope\tF3");

    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_EQ(GetMenuItemCount(menu), standard + 3);
    const auto type = [&](int item) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, UINT(item), TRUE, &info);
        return info.fType;
    };
    const auto text = [&](int item) {
        wchar_t buffer[64]{};
        GetMenuStringW(menu, UINT(item), buffer, 64, MF_BYPOSITION);
        return std::wstring(buffer);
    };
    EXPECT_FALSE(type(standard - 1) & MFT_SEPARATOR) << "a separator of our own before the standard items end";
    EXPECT_TRUE(type(standard) & MFT_SEPARATOR);
    EXPECT_EQ(text(standard + 1), L"Measure collimation\tF2");
    EXPECT_EQ(text(standard + 2), L"T\u00e9lescope\tF3");

    std::vector<UINT> ids;
    for (int item : {standard + 1, standard + 2}) {
        const UINT id = GetMenuItemID(menu, item);
        SCOPED_TRACE("id " + std::to_string(id));
        // The system's own commands start at 0xF000, and it uses the low four bits itself.
        EXPECT_LT(id, 0xF000u);
        EXPECT_EQ(id & 0xF, 0u);
        ids.push_back(id);
    }
    EXPECT_NE(ids[0], ids[1]);
    // Chosen as the system sends it, the second first.
    PostMessageW(hwnd, WM_SYSCOMMAND, ids[1], 0);
    PostMessageW(hwnd, WM_SYSCOMMAND, ids[0], 0);
    Pass(50);
    EXPECT_EQ(form.Commands, (std::vector<int32_t>{1, 0}));
}

TEST_F(Win32Platform, AKeyPressedReachesTheFocusedChildWindow) {
    Sink& form = NewWindow(tk::WindowKind::Dialog, 0, {100, 100, 300, 200}, Filled(tk::clBtnFace));
    Sink& child = NewWindow(tk::WindowKind::Child, form.Window, {10, 10, 90, 34}, Filled(tk::clBtnFace));
    Platform().SetVisible(child.Window, true);
    Platform().SetVisible(form.Window, true);
    Platform().BringToForeground(form.Window);
    Platform().SetFocus(child.Window);
    Pass(50);
    ASSERT_EQ(GetFocus(), reinterpret_cast<HWND>(child.Window));
    // Through the system's input queue, as a keyboard would.
    INPUT keys[2]{};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = VK_F2;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
    EXPECT_TRUE(PassUntil([&] { return !child.Keys.empty(); }));
    EXPECT_EQ(child.Keys, std::vector<int>{tk::Key::F2});
    EXPECT_TRUE(form.Keys.empty());
}

}  // namespace
