// The X11 platform's reading of the screen beneath a colour-keyed window: what another program's
// window beneath shows where our outlines are, the bare root only marked. Runs on the display in
// $DISPLAY, which must offer the Composite extension.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <memory>
#include <thread>

#include "PlatformUnderTest.h"
#include "QuietSink.h"
#include "toolkit/x11/Errors.h"
#include "toolkit/x11/ScreenReader.h"
#include "toolkit/x11/X11Platform.h"

namespace {

constexpr tk::Rect kOverlay{10, 10, 210, 210};
// Reaches off the screen's top-left corner.
constexpr tk::Rect kArea{-20, -30, 230, 220};

// The other program's picture: no pixel of it is the outlines' pure red.
uint32_t PictureAt(int x, int y) { return uint32_t((x * 3) & 0x7F) << 16 | uint32_t((y * 5) & 0xFF) << 8 | 0x40; }
constexpr uint32_t kOutline = 0xFF0000;

struct OutlineSink : QuietSink {
    int Paints = 0;
    void NativePaint(tk::Surface& s) override {
        s.SetClip({0, 0, kOverlay.Width(), kOverlay.Height()});
        s.FillRect({0, 0, kOverlay.Width(), kOverlay.Height()}, tk::clWhite);
        s.Ellipse({20, 20, 180, 180}, tk::clRed, 2);
        s.Line({0, 100}, {199, 100}, tk::clRed);
        ++Paints;
    }
};

struct CloseDisplay {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using Connection = std::unique_ptr<Display, CloseDisplay>;

// Another program's window showing the picture as its background, so that the server itself
// draws any part of it that comes to light.
Window ShowPicture(Display* d, const tk::Rect& r) {
    const int screen = DefaultScreen(d);
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, 0, nullptr,
                                 unsigned(r.Width()), unsigned(r.Height()), 32, 0);
    image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(r.Height())));
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) XPutPixel(image, x, y, PictureAt(r.Left + x, r.Top + y));
    const Pixmap picture = XCreatePixmap(d, DefaultRootWindow(d), unsigned(r.Width()), unsigned(r.Height()),
                                         unsigned(DefaultDepth(d, screen)));
    GC gc = XCreateGC(d, picture, 0, nullptr);
    XPutImage(d, picture, gc, image, 0, 0, 0, 0, unsigned(r.Width()), unsigned(r.Height()));
    XFreeGC(d, gc);
    XDestroyImage(image);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = picture;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()), 0,
                                   CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap,
                                   &attributes);
    XFreePixmap(d, picture);
    XLowerWindow(d, w);
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

// The screen as it shows, read from the root.
tk::Bitmap Screen(Display* d, const tk::Rect& r) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()),
                              AllPlanes, ZPixmap);
    tk::Bitmap shot{r.Width(), r.Height(), {}};
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) shot.Pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return shot;
}

// The shared-memory segments this process made that still exist, or -1 where the system does not say.
int OurSegments() {
    std::ifstream table("/proc/sysvipc/shm");
    if (!table) return -1;
    std::string line;
    std::getline(table, line);  // the heading
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, perms = 0, size = 0, creator = 0;
        if (fields >> key >> id >> perms >> size >> creator && creator == getpid()) ++count;
    }
    return count;
}

// Whether any client keeps w's contents off screen: only then does the server name its pixmap.
bool Redirected(Display* d, Window w) {
    tk::x11::ErrorTrap trap(d);
    const Pixmap named = XCompositeNameWindowPixmap(d, w);
    const bool failed = trap.Failed();
    if (!failed) XFreePixmap(d, named);
    return !failed;
}

class X11ScreenRead : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(other_ && ours_) << "no X display";
        overlay_ = platform_.CreateNativeWindow(
            {.Kind = tk::WindowKind::Borderless, .Parent = 0, .Caption = "", .Bounds = kOverlay}, sink_);
        ASSERT_TRUE(platform_.SetColorKey(overlay_, tk::clWhite));
        platform_.SetVisible(overlay_, true);
        platform_.BringToForeground(overlay_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
            if (!platform_.DispatchEvent(false)) {
                if (sink_.Paints > 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        ASSERT_GT(sink_.Paints, 0);
        XSync(ours_.get(), False);
    }

    // The screen once it has stopped changing, the platform's loop running meanwhile: the server
    // puts a 32-bit window (as ours may be) on the screen a moment after it or what lies beneath
    // it has changed.
    tk::Bitmap Settled(const tk::Rect& r) {
        tk::Bitmap last = Screen(other_.get(), r);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (;;) {
            const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            while (std::chrono::steady_clock::now() < pause)
                if (!platform_.DispatchEvent(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tk::Bitmap now = Screen(other_.get(), r);
            if (now.Pixels == last.Pixels || std::chrono::steady_clock::now() > deadline) return now;
            last = std::move(now);
        }
    }

    // The area read beneath the overlay, with the other program's picture everywhere on the screen.
    static void ExpectPictureBeneath(const tk::ScreenPicture& picture) {
        ASSERT_EQ(picture.How, tk::ScreenReading::Beneath);
        EXPECT_TRUE(picture.Ours.empty());
        ASSERT_EQ(picture.Pixels.Width, kArea.Width());
        ASSERT_EQ(picture.Pixels.Height, kArea.Height());
        int wrong = 0;
        for (int y = 0; y < kArea.Height(); ++y)
            for (int x = 0; x < kArea.Width(); ++x) {
                const uint32_t expected = OnScreen().Contains({x, y}) ? PictureAt(kArea.Left + x, kArea.Top + y) : 0;
                if (picture.Pixels.At(x, y) != expected && ++wrong <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << picture.Pixels.At(x, y)
                                  << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }

    // The area read as the screen shows it (shown: its part on the screen), exactly the outlines'
    // pixels marked as ours.
    static void ExpectOutlinesMarked(const tk::ScreenPicture& picture, const tk::Bitmap& shown) {
        ASSERT_EQ(picture.How, tk::ScreenReading::ThroughWindow);
        ASSERT_EQ(picture.Pixels.Width, kArea.Width());
        ASSERT_EQ(picture.Pixels.Height, kArea.Height());
        ASSERT_EQ(picture.Ours.size(), size_t(kArea.Width()) * size_t(kArea.Height()));
        const tk::Rect onScreen = OnScreen();
        int wrong = 0, ours = 0;
        for (int y = 0; y < kArea.Height(); ++y)
            for (int x = 0; x < kArea.Width(); ++x) {
                const uint32_t screen = onScreen.Contains({x, y}) ? shown.At(x - onScreen.Left, y - onScreen.Top) : 0;
                const bool marked = picture.Ours[size_t(y) * size_t(kArea.Width()) + size_t(x)] != 0;
                ours += marked;
                if ((marked != (screen == kOutline) || picture.Pixels.At(x, y) != screen) && ++wrong <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": marked " << marked << ", " << std::hex
                                  << picture.Pixels.At(x, y) << " where the screen shows " << screen;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(ours, 500);
    }

    tk::ScreenPicture Read() { return contract::ReadBeneath(platform_, {overlay_}, kArea); }

    // The part of the area on the screen, in the area's own coordinates.
    static tk::Rect OnScreen() { return tk::Rect{0, 0, 1 << 20, 1 << 20}.Intersect(kArea).Offset(-kArea.Left, -kArea.Top); }

    Connection other_{XOpenDisplay(nullptr)};
    Connection ours_{XOpenDisplay(nullptr)};
    tk::x11::X11Platform platform_{ours_.get(), tk::Bitmap{}, tk::x11::MakeScreenReader};
    OutlineSink sink_;
    tk::Handle overlay_ = 0;
};

TEST_F(X11ScreenRead, ReadsTheWindowBeneathWhereTheOutlinesAreOnceItHasDrawnThemAgain) {
    ShowPicture(other_.get(), {0, 0, 400, 300});
    const tk::Bitmap shown = Settled(OnScreen().Offset(kArea.Left, kArea.Top));
    ASSERT_GT(std::count(shown.Pixels.begin(), shown.Pixels.end(), kOutline), 500) << "the outlines are on the screen";

    // The first read takes the window off screen, which copies our outlines into its contents
    // until its program draws them again: they are marked as ours once.
    ExpectOutlinesMarked(Read(), shown);
    // Later reads, from what the first one kept, see the window's own pixels there.
    for (int read = 1; read < 3; ++read) {
        SCOPED_TRACE(read);
        ExpectPictureBeneath(Read());
    }
}

TEST_F(X11ScreenRead, AWindowAlreadyOffScreenIsReadAtOnceAndStillWhenTheOtherClientLetsItGo) {
    // As a compositing manager keeps every window, until it ends.
    const Window beneath = ShowPicture(other_.get(), {0, 0, 400, 300});
    XCompositeRedirectWindow(other_.get(), beneath, CompositeRedirectAutomatic);
    XSync(other_.get(), False);
    ExpectPictureBeneath(Read());
    XCompositeUnredirectWindow(other_.get(), beneath, CompositeRedirectAutomatic);
    XSync(other_.get(), False);
    ExpectPictureBeneath(Read());
}

TEST_F(X11ScreenRead, OverTheBareRootMarksExactlyTheDrawnPixels) {
    // A window beneath that has gone since the last read leaves the root there.
    const Window beneath = ShowPicture(other_.get(), {0, 0, 400, 300});
    Read();
    ASSERT_EQ(Read().How, tk::ScreenReading::Beneath);
    XDestroyWindow(other_.get(), beneath);
    XSync(other_.get(), False);
    const tk::Bitmap shown = Settled(OnScreen().Offset(kArea.Left, kArea.Top));
    ExpectOutlinesMarked(Read(), shown);
}

TEST_F(X11ScreenRead, AWindowBeneathThatMovesIsReadWhereItNowStands) {
    // Moved by its program between two reads, the events of the move still waiting in our queue:
    // nothing of its picture may come from where it stood.
    const Window beneath = ShowPicture(other_.get(), {0, 0, 400, 300});
    Read();
    ExpectPictureBeneath(Read());
    XMoveWindow(other_.get(), beneath, 600, 0);
    XSync(other_.get(), False);
    const tk::ScreenPicture moved = Read();
    ASSERT_EQ(moved.How, tk::ScreenReading::ThroughWindow) << "the outlines over the bare root are marked";
    // The bare root is black; the screen may still show the outlines where the window lay.
    const auto stale = std::count_if(moved.Pixels.Pixels.begin(), moved.Pixels.Pixels.end(),
                                     [](uint32_t p) { return p != 0 && p != kOutline; });
    EXPECT_EQ(stale, 0) << "pixels read from where the window no longer lies";
}

// Our other windows (the panel, the Collimation window) are left out as the overlay is: read from
// what lies beneath them, a dialog's whole rectangle marked as theirs where nothing does.
TEST_F(X11ScreenRead, OurOtherWindowsAreReadBeneathToo) {
    struct PanelSink : QuietSink {
        void NativePaint(tk::Surface& s) override { s.FillRect({0, 0, 1000, 1000}, tk::clBtnFace); }
    } panelSink;
    const tk::Rect panelBounds{120, 40, 320, 200};
    const tk::Handle panel = platform_.CreateNativeWindow(
        {.Kind = tk::WindowKind::Dialog, .Parent = 0, .Caption = "Panel", .Bounds = panelBounds}, panelSink);
    platform_.SetVisible(panel, true);
    const tk::Rect inArea = panelBounds.Intersect(kArea).Offset(-kArea.Left, -kArea.Top);
    Settled(OnScreen().Offset(kArea.Left, kArea.Top));
    auto read = [&] { return contract::ReadBeneath(platform_, {overlay_, panel}, kArea); };

    // Over the bare root: the panel's pixels are marked as its own, the outlines' as the overlay's.
    const tk::ScreenPicture bare = read();
    ASSERT_EQ(bare.How, tk::ScreenReading::ThroughWindow);
    int panelMarks = 0, wrong = 0;
    for (int y = inArea.Top; y < inArea.Bottom; ++y)
        for (int x = inArea.Left; x < inArea.Right; ++x) {
            // The overlay, listed first and lying above, keeps its outlines' pixels.
            const uint8_t owner = bare.Ours[size_t(y) * size_t(kArea.Width()) + size_t(x)];
            panelMarks += owner == 2;
            if (owner != 1 && owner != 2 && ++wrong <= 5)
                ADD_FAILURE() << "a pixel of the panel marked " << int(owner) << " at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(panelMarks, inArea.Width() * inArea.Height() / 2);

    // Over another program's window: read beneath both, once that window has drawn them again.
    ShowPicture(other_.get(), {0, 0, 400, 300});
    Settled(OnScreen().Offset(kArea.Left, kArea.Top));
    read();
    const tk::ScreenPicture beneath = read();
    ExpectPictureBeneath(beneath);
    platform_.DestroyNativeWindow(panel);
}

TEST_F(X11ScreenRead, LetsGoOfWhatTheReadsKeptOnceTheyStop) {
    const Window beneath = ShowPicture(other_.get(), {0, 0, 400, 300});
    ASSERT_FALSE(Redirected(other_.get(), beneath));
    const int before = OurSegments();
    ASSERT_GE(before, 0) << "the system lists no shared-memory segments";
    Read();
    EXPECT_TRUE(Redirected(other_.get(), beneath)) << "kept for the next read";
    EXPECT_EQ(OurSegments(), before + 1) << "a local server's reads go through shared memory, kept for the next read";

    // Only the loop runs now, as when the measurement's window has been hidden.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && Redirected(other_.get(), beneath))
        if (!platform_.DispatchEvent(false)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(Redirected(other_.get(), beneath));
    EXPECT_EQ(OurSegments(), before) << "the shared segment is let go";
}

// On Xwayland the root holds nothing of the screen (reading it fails), and what lies beneath
// may be another program's Wayland window, which cannot be read: every pixel comes from an X
// window beneath, and where none lies at the area's centre the screen is unreadable.
class X11ScreenReadOnXwayland : public X11ScreenRead {
protected:
    void SetUp() override {
        ASSERT_TRUE(other_) << "no X display";
        XImage* root = nullptr;
        {
            tk::x11::ErrorTrap expected(other_.get());  // where the read fails
            root = XGetImage(other_.get(), DefaultRootWindow(other_.get()), 0, 0, 1, 1, AllPlanes, ZPixmap);
        }
        if (root) {
            XDestroyImage(root);
            GTEST_SKIP() << "the root can be read: not Xwayland";
        }
        X11ScreenRead::SetUp();
    }
};

TEST_F(X11ScreenReadOnXwayland, ReadsAnXWindowBeneathWhole) {
    ShowPicture(other_.get(), {0, 0, 400, 300});
    ExpectPictureBeneath(Read());
}

TEST_F(X11ScreenReadOnXwayland, WithNoXWindowBeneathIsUnreadable) {
    const tk::ScreenPicture picture = Read();
    EXPECT_EQ(picture.How, tk::ScreenReading::Unreadable);
    EXPECT_TRUE(picture.Pixels.Pixels.empty());
}

}  // namespace
