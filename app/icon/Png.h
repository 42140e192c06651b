#pragma once
// A picture as a PNG file: 8-bit RGB, deflate's stored blocks, so no compression library is needed.
#include <cstdint>
#include <vector>

#include "toolkit/Types.h"

std::vector<uint8_t> EncodePng(const tk::Bitmap& image);
