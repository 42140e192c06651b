#pragma once
// What the Collimation window needs of the program's other windows and of its build, given by the
// program when it makes the window: the window's own code knows no form and no platform, only the
// toolkit, the measurement and the frame sources.
#include <functional>
#include <memory>

#include "sources/FrameSource.h"
#include "sources/NamedSource.h"
#include "toolkit/Types.h"

struct Surroundings {
    // The overlay's outer circle on the screen.
    std::function<tk::Rect()> Circles;
    // The control panel: its outer bounds, and its client area's corner on the screen.
    std::function<tk::Rect()> Panel;
    std::function<tk::Point()> PanelClient;
    // The screw markers' rotation in degrees (the panel's track bar).
    std::function<int32_t()> MarkerRotation;
    // Shows the screw markers on the circles, as the panel's Show does: the guidance names screws
    // by their numbers.
    std::function<void()> ShowMarkers = [] {};
    // The circles' window and the panel's (the window leaves its own and theirs out of a screen read).
    uintptr_t CirclesWindow = 0, PanelWindow = 0;
    // Opens a folder or a camera; where the build has no such source, one that says so. The window's
    // maker gives it (Opening.h), not the program.
    std::function<std::unique_ptr<rz::sources::FrameSource>(const rz::sources::NamedSource&)> OpenCamera = {};
};
