/*
 * Splits a packed release number and tests it against 24.1.
 */
#include "XwaylandRelease.h"

namespace tk::x11 {

// For 12401000, dividing by 100'000 gives 124, and % 100 drops the leading 1.
XwaylandRelease DecodeXwaylandRelease(int vendorRelease) {
    return {vendorRelease / 100'000 % 100, vendorRelease / 1'000 % 100, vendorRelease % 1'000};
}

bool PassesClicksToWayland(const XwaylandRelease& release) {
    return release.Major > 24 || (release.Major == 24 && release.Minor >= 1);
}

}  // namespace tk::x11
