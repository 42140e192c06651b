#pragma once
// Our own walk through a FITS file's headers, before CFITSIO sees any of it. CFITSIO does
// arithmetic with the numbers of every header it opens (a tile of width 0 divides by zero, a
// negative count sizes a buffer), so the reader hands it one header only: that of the image,
// each of its sizes checked here against the file's length. The headers before the image are
// passed over with sizes checked the same way; tile-compressed images are refused whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace rz::measure {

// What the reader refuses tile-compressed images with, damaged or not: their tile keywords are
// read by CFITSIO the moment it opens their header, and it has no check of them that we could
// rely on, so none is opened.
inline constexpr const char* kCompressedFits = "unsupported or damaged compressed FITS";

inline constexpr size_t kFitsBlock = 2880;  // FITS files are made of blocks of this many bytes

// Where the first image lies: its header from `start`, its data from `dataStart` to `dataEnd`
// (whole blocks, which may go beyond the bytes given where the file was cut inside its last block;
// the image's samples never do).
struct FitsImage {
    size_t start = 0, dataStart = 0, dataEnd = 0;
    bool primary = true;  // the primary HDU, else an IMAGE extension
};

// False, with the cause in `error`, when the file holds no image, or a header before or of the
// image is damaged: a size missing, negative, out of its range or beyond the file's end.
bool FindFitsImage(std::span<const uint8_t> bytes, FitsImage& image, std::string& error);

}  // namespace rz::measure
