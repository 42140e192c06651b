/*
 * Fills the atom members from a table that pairs each name with the member it belongs to. Names,
 * results and targets share one index, so the table's order is free, and a new atom needs just a
 * member and a row. Cardinal is predefined by X and needs no request.
 */
#include "Atoms.h"

#include <X11/Xatom.h>

namespace tk::x11 {

Atoms::Atoms(Display* d) : Cardinal(XA_CARDINAL) {
    // All in one request: a round trip each would slow the start over a remote connection.
    struct Named {
        const char* Name;
        Atom* Into;
    };
    const Named named[] = {
        {"WM_PROTOCOLS", &WmProtocols},
        {"WM_DELETE_WINDOW", &WmDeleteWindow},
        {"_NET_WM_NAME", &NetWmName},
        {"_NET_WM_ICON_NAME", &NetWmIconName},
        {"_NET_WM_ICON", &NetWmIcon},
        {"_NET_WM_PID", &NetWmPid},
        {"_NET_WM_WINDOW_TYPE", &NetWmWindowType},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &NetWmWindowTypeDialog},
        {"_NET_FRAME_EXTENTS", &NetFrameExtents},
        {"_NET_ACTIVE_WINDOW", &NetActiveWindow},
        {"_NET_SUPPORTING_WM_CHECK", &NetSupportingWmCheck},
        {"_MOTIF_WM_HINTS", &MotifWmHints},
        {"UTF8_STRING", &Utf8String},
    };
    constexpr int count = int(sizeof(named) / sizeof(named[0]));
    char* names[count];
    Atom atoms[count];
    for (int i = 0; i < count; ++i) names[i] = const_cast<char*>(named[i].Name);
    // False has the server create a name it does not know yet, instead of giving None for it.
    XInternAtoms(d, names, count, False, atoms);
    for (int i = 0; i < count; ++i) *named[i].Into = atoms[i];
}

}  // namespace tk::x11
