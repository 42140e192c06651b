// Builds without CFITSIO read PNG only.
#include "pictures/Picture.h"

namespace rz::measure {

bool HasFits() { return false; }

bool DecodeFits(std::span<const uint8_t>, Picture&, std::string& error) {
    error = "FITS files are not read by this build; save the frame as PNG";
    return false;
}

}  // namespace rz::measure
