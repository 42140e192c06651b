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

// A COLORREF as a pixel of a 32-bit DIB or a toolkit Bitmap: 0x00RRGGBB.
inline uint32_t ToPixel(COLORREF color) {
    return (uint32_t(GetRValue(color)) << 16) | (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
}
