#pragma once
// Reading image files as grey frames for the measurement: PNG (8 or 16 bits; grey, grey and
// alpha, RGB, RGBA) with stb_image, and FITS with CFITSIO where the build has it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "measure/Image.h"
#include "measure/Measure.h"

namespace rz::measure {

// Colour pictures are read as the mean of red, green and blue; FITS samples scaled.
using Picture = Image;

// False, with the cause in `error`, when the file cannot be read or is not a valid PNG or FITS file.
// `bytes` receives the file's bytes: kept from one file to the next, like the picture, it makes a
// run over many frames reuse its memory instead of asking the system for fresh pages each time.
bool ReadPicture(const std::string& path, std::vector<uint8_t>& bytes, Picture& picture, std::string& error);

// The same from a file's bytes in memory (a file read whole, or a frame received over the network).
bool DecodePng(std::span<const uint8_t> bytes, Picture& picture, std::string& error);
bool DecodeFits(std::span<const uint8_t> bytes, Picture& picture, std::string& error);

// Empties the picture but keeps its buffers for the next one.
void Empty(Picture& picture);

// Whether this build reads FITS files.
bool HasFits();

}  // namespace rz::measure
