#pragma once
// The X atoms the platform speaks in, interned once at start.
#include <X11/Xlib.h>

namespace tk::x11 {

struct Atoms {
    explicit Atoms(Display* display);
    Atom WmProtocols, WmDeleteWindow, NetWmName, NetWmIconName, NetWmIcon, NetWmPid, NetWmWindowType,
        NetWmWindowTypeDialog, NetFrameExtents, NetActiveWindow, NetSupportingWmCheck, MotifWmHints, Utf8String,
        Cardinal;
};

}  // namespace tk::x11
