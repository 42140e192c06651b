#pragma once
// Xwayland's release as it reports it to clients. It keeps the X.Org server's old numbering,
// 1MMmmppp in decimal, so Xwayland 22.1.9 reports 12201009 and 24.1.0 reports 12401000.
namespace tk::x11 {

struct XwaylandRelease {
    int Major = 0, Minor = 0, Patch = 0;
};

XwaylandRelease DecodeXwaylandRelease(int vendorRelease);

// From 24.1 on, Xwayland lets clicks on an override-redirect window's see-through parts reach the
// Wayland programs beneath it.
bool PassesClicksToWayland(const XwaylandRelease& release);

}  // namespace tk::x11
