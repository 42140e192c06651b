#pragma once
// The application icon, drawn by code and written out as a Windows icon file.
#include <cstdint>
#include <vector>

#include "toolkit/Types.h"

// The complete .ico file: one 100 x 102 image in 24-bit colour with a one-bit mask, a red ring
// with a smaller green ring centred inside it on an opaque black ground.
std::vector<uint8_t> MakeMainIconFile();

// The same picture as pixels (0x00RRGGBB, every pixel opaque), for platforms that take icons as images.
tk::Bitmap MainIconImage();
// The picture drawn afresh at another size, for the launchers' icon themes.
tk::Bitmap IconImage(int32_t width, int32_t height);
