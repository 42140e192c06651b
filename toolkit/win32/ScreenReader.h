#pragma once
// Copies pixels out of a device context (the screen's, or a window's own) into a 32-bit top-down
// DIB section, kept from one copy to the next while the size stays the same: the measurement reads
// the same area ten times a second, and making and deleting a bitmap each time would churn GDI.
#include <windows.h>

#include "toolkit/Types.h"

namespace tk::win32 {

class PixelCopier {
public:
    PixelCopier() = default;
    PixelCopier(const PixelCopier&) = delete;
    PixelCopier& operator=(const PixelCopier&) = delete;
    ~PixelCopier();

    // The pixels of `area` (the source's coordinates) as 0x00RRGGBB, into picture (its buffer used
    // again); those outside `valid` (the part of the source that has pixels) are black. All black
    // when the bitmap could not be made.
    void Copy(HDC source, const Rect& area, const Rect& valid, Bitmap& picture);

private:
    // Makes the bitmap for that size unless the kept one has it; false when it could not.
    bool Ready(int32_t width, int32_t height);
    void Release();

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace tk::win32
