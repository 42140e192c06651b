#pragma once
// Reading image files as grey frames for the measurement: PNG (8 or 16 bits; grey, grey and
// alpha, RGB, RGBA) with stb_image, and FITS with CFITSIO where the build has it.
#include <cstdint>
#include <span>
#include <string>

#include "measure/Image.h"
#include "measure/Measure.h"

namespace rz::measure {

// Colour pictures are read as the mean of red, green and blue; FITS samples scaled.
using Picture = Image;

// False, with the cause in `error`, when the file cannot be read or is not a valid PNG or FITS file.
bool ReadPicture(const std::string& path, Picture& picture, std::string& error);

// The same from a file's bytes in memory (a file read whole, or a frame received over the network).
bool DecodePng(std::span<const uint8_t> bytes, Picture& picture, std::string& error);
bool DecodeFits(std::span<const uint8_t> bytes, Picture& picture, std::string& error);

// Whether this build reads FITS files.
bool HasFits();

}  // namespace rz::measure
