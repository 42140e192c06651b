#pragma once
#include <windows.h>

#include "toolkit/Types.h"

namespace tk::win32 {

// A toolkit colour as a COLORREF: system colours resolve to the user's current setting.
inline COLORREF ToColorRef(TColor color) {
    // A system colour carries its GetSysColor index in the low byte.
    return IsSystemColor(color) ? GetSysColor(int(color & 0xFF)) : COLORREF(color & 0xFFFFFF);
}

}  // namespace tk::win32
