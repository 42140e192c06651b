#pragma once
// A picture as an 8-bit RGB PNG file, written by stb_image_write.
#include <cstdint>
#include <vector>

#include "toolkit/Types.h"

std::vector<uint8_t> EncodePng(const tk::Bitmap& image);
