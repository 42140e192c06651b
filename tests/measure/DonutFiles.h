#pragma once
// Synthetic frames written as the files the tool reads: for the tool's tests, the fuzzers' seeds
// and the tool's benchmark. Each writer says whether the file was written.
#include <string>
#include <utility>
#include <vector>

#include "tests/measure/Donut.h"

namespace rz::test {

// A 16-bit grey PNG, through libpng (stb_image_write writes 8 bits only).
bool WritePng16(const std::string& path, const Frame& frame);
// An 8-bit PNG with `channels` equal channels (grey, grey and alpha, RGB, RGBA); alpha opaque.
bool WritePng8(const std::string& path, const Frame& frame, int channels);

#if RZ_HAVE_FITS
// How a FITS file stores the frame: the stored numbers are (value - zero) / scale, so every layout
// holds the same physical values.
struct FitsLayout {
    int bitpix = 16;
    double zero = 32768, scale = 1;
    bool cube = false;       // a third axis of size 1
    bool extension = false;  // in the first image extension behind an empty primary
    bool compressed = false;  // tile-compressed (Rice), in an extension
};
bool WriteFits(const std::string& path, const Frame& frame, const FitsLayout& layout);
// Numbers added to (or changed in) the header of the file's image, as a capture program writes
// them (XPIXSZ, FOCALLEN...).
using FitsKeys = std::vector<std::pair<std::string, double>>;
bool AddFitsKeys(const std::string& path, const FitsKeys& keys);
// The same with header cards changed afterwards, as a damaged file has them: each card given
// ("ZTILE2  =                    0") takes the place of the first card of its keyword (its first 8
// characters), or, where the file has none, is added at the end of its last header. False when
// there is no room for it.
bool WriteDamagedFits(const std::string& path, const Frame& frame, const FitsLayout& layout,
                      const std::vector<std::string>& cards);
#endif

}  // namespace rz::test
