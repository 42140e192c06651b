// Protocol errors on the X11 platform's connection: reported on standard error unless they come
// from requests made inside an ErrorTrap. Runs on the display in $DISPLAY.
// GoogleTest first: Xlib's None macro would clash with one of its names.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <memory>

#include "toolkit/x11/Errors.h"

namespace {

class X11Errors : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_) << "no X display";
        tk::x11::WatchErrors(display_.get(), &lost_);
    }
    Display* D() { return display_.get(); }

    // A window creation the server refuses: a depth no visual has.
    void CreateBadWindow() {
        XCreateWindow(D(), DefaultRootWindow(D()), 0, 0, 10, 10, 0, 7, InputOutput, CopyFromParent, 0, nullptr);
    }

private:
    struct CloseDisplay {
        void operator()(Display* d) const { XCloseDisplay(d); }
    };
    std::unique_ptr<Display, CloseDisplay> display_{XOpenDisplay(nullptr)};
    bool lost_ = false;
};

TEST_F(X11Errors, AFailedRequestOutsideATrapIsReported) {
    testing::internal::CaptureStderr();
    CreateBadWindow();
    XSync(D(), False);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("reruzere: X error: ", 0), 0u) << said;
    EXPECT_NE(said.find("request 1.0"), std::string::npos) << "names CreateWindow: " << said;
}

TEST_F(X11Errors, AFailedRequestInsideATrapIsKeptQuietAndTold) {
    testing::internal::CaptureStderr();
    bool failed = false;
    {
        tk::x11::ErrorTrap trap(D());
        XMapWindow(D(), DefaultRootWindow(D()) + 0x3FFFFF);  // no such window
        failed = trap.Failed();
    }
    XSync(D(), False);
    EXPECT_TRUE(failed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(X11Errors, ATrapInsideAnotherIsToldOfItsOwnFailure) {
    testing::internal::CaptureStderr();
    bool outerFailed = false, innerFailed = false;
    {
        tk::x11::ErrorTrap outer(D());
        XSync(D(), False);  // a request of the outer trap's own, so the two begin apart
        {
            tk::x11::ErrorTrap inner(D());
            XMapWindow(D(), DefaultRootWindow(D()) + 0x3FFFFF);  // no such window
            innerFailed = inner.Failed();
        }
        outerFailed = outer.Failed();
    }
    EXPECT_TRUE(innerFailed);
    EXPECT_TRUE(outerFailed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(X11Errors, ATrapCoversOnlyItsOwnRequests) {
    testing::internal::CaptureStderr();
    CreateBadWindow();  // made before the trap; its error arrives while the trap lives
    bool failed = true;
    {
        tk::x11::ErrorTrap trap(D());
        failed = trap.Failed();
    }
    tk::x11::ErrorTrap later(D());
    XSync(D(), False);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(failed) << "the trap took an earlier request's error for its own";
    EXPECT_EQ(said.rfind("reruzere: X error: ", 0), 0u) << said;
}

}  // namespace
