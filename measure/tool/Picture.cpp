/*
 * Picks the decoder from a file's first bytes, so its name and extension play no part. A FITS file
 * is handed on by path, while a PNG is read whole into memory and decoded there.
 */
#include "measure/tool/Picture.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace rz::measure {

bool ReadPicture(const std::string& path, Picture& picture, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    char head[9] = {};
    in.read(head, sizeof head);
    if (in.gcount() == sizeof head && std::memcmp(head, "SIMPLE  =", 9) == 0) return ReadFits(path, picture, error);
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The PNG signature is one byte shorter than the FITS one, so eight bytes read suffice here.
    if (in.gcount() < 8 || std::memcmp(head, kPng, 8) != 0) {
        error = "not a PNG or FITS file";
        return false;
    }
    // Back to the start, since the decoder needs the signature bytes already consumed.
    in.seekg(0);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    return DecodePng(bytes, picture, error);
}

}  // namespace rz::measure
