// The Xwayland release as the server reports it, decoded, and whether clicks reach Wayland programs.
#include <gtest/gtest.h>

#include "toolkit/x11/XwaylandRelease.h"

namespace {

TEST(XwaylandRelease, DecodesTheServersOldStyleNumbers) {
    struct Case {
        int reported, major, minor, patch;
        bool passesClicks;
    };
    const Case cases[] = {
        {12201009, 22, 1, 9, false},  // seen under weston's headless back end
        {12312000, 23, 12, 0, false},
        {12401000, 24, 1, 0, true},
        {12401008, 24, 1, 8, true},
        {12101007, 21, 1, 7, false},  // an X.Org server 21.1.7 numbers its releases the same way
        {12500000, 25, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        const tk::x11::XwaylandRelease release = tk::x11::DecodeXwaylandRelease(c.reported);
        EXPECT_EQ(release.Major, c.major);
        EXPECT_EQ(release.Minor, c.minor);
        EXPECT_EQ(release.Patch, c.patch);
        EXPECT_EQ(tk::x11::PassesClicksToWayland(release), c.passesClicks);
    }
}

}  // namespace
