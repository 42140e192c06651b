#include "Atoms.h"

#include <X11/Xatom.h>

namespace tk::x11 {

namespace {
Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }
}  // namespace

Atoms::Atoms(Display* d)
    : WmProtocols(Intern(d, "WM_PROTOCOLS")),
      WmDeleteWindow(Intern(d, "WM_DELETE_WINDOW")),
      WmTransientFor(XA_WM_TRANSIENT_FOR),
      NetWmName(Intern(d, "_NET_WM_NAME")),
      NetWmIconName(Intern(d, "_NET_WM_ICON_NAME")),
      NetWmIcon(Intern(d, "_NET_WM_ICON")),
      NetWmPid(Intern(d, "_NET_WM_PID")),
      NetWmWindowType(Intern(d, "_NET_WM_WINDOW_TYPE")),
      NetWmWindowTypeDialog(Intern(d, "_NET_WM_WINDOW_TYPE_DIALOG")),
      NetFrameExtents(Intern(d, "_NET_FRAME_EXTENTS")),
      NetActiveWindow(Intern(d, "_NET_ACTIVE_WINDOW")),
      NetSupportingWmCheck(Intern(d, "_NET_SUPPORTING_WM_CHECK")),
      MotifWmHints(Intern(d, "_MOTIF_WM_HINTS")),
      Utf8String(Intern(d, "UTF8_STRING")),
      Cardinal(XA_CARDINAL) {}

}  // namespace tk::x11
