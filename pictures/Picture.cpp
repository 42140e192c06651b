/*
 * Loads a file whole and chooses the decoder by its leading bytes, not by its name; failures found
 * here leave the picture's former contents in place.
 */
#include "pictures/Picture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace rz::measure {

void Empty(Picture& picture) {
    picture.width = picture.height = 0;
    picture.u8.clear(), picture.u16.clear(), picture.f32.clear();
    picture.optics = {};
}

bool ReadPicture(const std::string& path, std::vector<uint8_t>& bytes, Picture& picture, std::string& error) {
    // Opening at the end makes tellg() give the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    // Read whole in one go: both readers decode from memory.
    bytes.resize(size_t(std::max<std::streamoff>(0, in.tellg())));
    // Without this rewind the read would start at the end and fail for any non-empty file.
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        error = "cannot read the file";
        return false;
    }
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test comes first, so memcmp stays within a shorter or empty file.
    if (bytes.size() >= 9 && std::memcmp(bytes.data(), "SIMPLE  =", 9) == 0) return DecodeFits(bytes, picture, error);
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return DecodePng(bytes, picture, error);
    error = "not a PNG or FITS file";
    return false;
}

}  // namespace rz::measure
