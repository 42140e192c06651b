#include <fitsio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <vector>

#include "pictures/Picture.h"

namespace rz::measure {
namespace {

constexpr size_t kBlock = 2880;  // FITS files are made of blocks of this many bytes

std::string FitsError(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return std::string("invalid FITS: ") + text;
}

// Closes the file however the reading ends.
struct FitsFile {
    fitsfile* file = nullptr;
    ~FitsFile() {
        int status = 0;
        if (file) fits_close_file(file, &status);
    }
};

// Whether the image marks blank pixels.
bool HasBlank(fitsfile* file) {
    int status = 0;
    LONGLONG blank = 0;
    fits_read_key(file, TLONGLONG, "BLANK", &blank, nullptr, &status);
    return status == 0;
}

// The first number above 0 the header holds under one of `keys`: capture programs write 0 where
// they know nothing.
std::optional<double> HeaderNumber(fitsfile* file, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        int status = 0;
        double value = 0;
        if (fits_read_key(file, TDOUBLE, key, &value, nullptr, &status) == 0 && std::isfinite(value) && value > 0) return value;
    }
    return std::nullopt;
}

// The optics as capture programs write them: the pixel's side with the binning in it (XPIXSZ, or
// PIXSIZE1), the focal ratio from the focal length and the aperture (both in mm), else as given.
Optics HeaderOptics(fitsfile* file) {
    Optics optics;
    optics.pixelUm = HeaderNumber(file, {"XPIXSZ", "PIXSIZE1"});
    const std::optional<double> length = HeaderNumber(file, {"FOCALLEN"}), aperture = HeaderNumber(file, {"APTDIA"});
    optics.fRatio = length && aperture ? std::optional(*length / *aperture) : HeaderNumber(file, {"FOCRATIO"});
    if (optics.pixelUm && !Plausible(*optics.pixelUm)) optics.pixelUm.reset();
    if (optics.fRatio && !Plausible(*optics.fRatio)) optics.fRatio.reset();
    return optics;
}

}  // namespace

bool HasFits() { return true; }

bool DecodeFits(std::span<const uint8_t> bytes, Picture& picture, std::string& error) {
    // Every FITS file holds at least one whole header block.
    if (bytes.size() < kBlock) {
        error = "invalid FITS: shorter than one header block";
        return false;
    }
    // CFITSIO reads memory a whole block at a time: a file cut short of its last block's end is
    // read from a copy filled out with zeros (a file as written holds whole blocks: no copy). Its
    // samples must all be in the bytes given, checked below.
    const size_t given = bytes.size();
    std::vector<uint8_t> whole;
    if (bytes.size() % kBlock != 0) {
        whole.assign(bytes.size() + kBlock - bytes.size() % kBlock, 0);
        std::copy(bytes.begin(), bytes.end(), whole.begin());
        bytes = whole;
    }
    // Read-only, CFITSIO reads the bytes where they lie: it never writes, grows or frees them. It
    // keeps the addresses of these two until the file is closed.
    void* memory = const_cast<uint8_t*>(bytes.data());
    size_t size = bytes.size();
    FitsFile fits;
    int status = 0;
    if (fits_open_memfile(&fits.file, "frame", READONLY, &memory, &size, 0, nullptr, &status)) {
        error = FitsError(status);
        return false;
    }
    // The primary image, or the first image extension when the primary holds no image.
    int bitpix = 0, naxis = 0, type = IMAGE_HDU;
    long axes[3] = {0, 0, 0};
    while (true) {
        if (type == IMAGE_HDU && fits_get_img_param(fits.file, 3, &bitpix, &naxis, axes, &status) == 0 && naxis != 0)
            break;
        if (status || fits_movrel_hdu(fits.file, 1, &type, &status)) {
            error = status == END_OF_FILE ? std::string("no image in the FITS file") : FitsError(status);
            return false;
        }
    }
    if (naxis < 2 || naxis > 3 || (naxis == 3 && axes[2] != 1) || axes[0] < 1 || axes[1] < 1) {
        error = "not a two-dimensional FITS image (" + std::to_string(naxis) + " axes)";
        return false;
    }
    Empty(picture);
    if (axes[0] > INT32_MAX || axes[1] > INT32_MAX || double(axes[0]) * double(axes[1]) > double(kMaxPixels)) {
        picture.width = int32_t(std::min<long>(axes[0], INT32_MAX)), picture.height = int32_t(std::min<long>(axes[1], INT32_MAX));
        return true;  // the measurement refuses it by its size
    }
    picture.width = int32_t(axes[0]), picture.height = int32_t(axes[1]);
    const size_t n = size_t(axes[0]) * size_t(axes[1]);
    // Tile-compressed images are not read: CFITSIO allocates what their tile table claims, which
    // a damaged or hostile file sets to gigabytes.
    if (fits_is_compressed_image(fits.file, &status)) {
        error = "tile-compressed FITS images are not read; save the frame uncompressed";
        Empty(picture);
        return false;
    }
    // CFITSIO reads memory beyond its end for an image that claims more data than the file
    // holds: the claim is checked here, the samples against the bytes given and the whole data
    // unit (a heap that a damaged header adds included) against the blocks CFITSIO reads.
    LONGLONG headStart = 0, dataStart = 0, dataEnd = 0;
    int equivalent = 0;
    if (fits_get_hduaddrll(fits.file, &headStart, &dataStart, &dataEnd, &status) ||
        size_t(dataStart) + n * size_t(std::abs(bitpix) / 8) > given || size_t(dataEnd) > bytes.size() ||
        fits_get_img_equivtype(fits.file, &equivalent, &status)) {
        error = status ? FitsError(status) : "invalid FITS: the image's data is cut short";
        Empty(picture);
        return false;
    }
    // Bytes, and unsigned 16 bits (BITPIX 16 with BZERO 32768, BSCALE 1), as cameras write them,
    // are taken straight from the file's big-endian samples. Every other kind, and images with
    // blank pixels (read as NaN, which the measurement takes as 0), are read as floats through
    // CFITSIO, which applies BSCALE and BZERO.
    const bool raw = !HasBlank(fits.file);
    const uint8_t* stored = bytes.data() + dataStart;
    if (raw && bitpix == 8 && equivalent == BYTE_IMG) {
        picture.sample = Sample::U8;
        picture.u8.assign(stored, stored + n);
    } else if (raw && bitpix == 16 && equivalent == USHORT_IMG) {
        picture.sample = Sample::U16;
        picture.u16.resize(n);
        uint16_t* out = picture.u16.data();
        for (size_t i = 0; i < n; ++i) out[i] = uint16_t((stored[2 * i] << 8 | stored[2 * i + 1]) ^ 0x8000);
    } else {
        picture.sample = Sample::F32;
        picture.f32.resize(n);
        float blank = NAN;
        int anyBlank = 0;
        fits_read_img(fits.file, TFLOAT, 1, LONGLONG(n), &blank, picture.f32.data(), &anyBlank, &status);
    }
    if (status) {
        error = FitsError(status);
        Empty(picture);
        return false;
    }
    picture.optics = HeaderOptics(fits.file);
    return true;
}

}  // namespace rz::measure
