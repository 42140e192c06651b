#include <fitsio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "pictures/FitsScan.h"
#include "pictures/Picture.h"

namespace rz::measure {
namespace {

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
    if (bytes.size() < kFitsBlock) {
        error = "invalid FITS: shorter than one header block";
        return false;
    }
    FitsImage image;
    if (!FindFitsImage(bytes, image, error)) return false;
    // CFITSIO is given the image's header and data unit and nothing else, so that it never opens a
    // header we have not checked: an image extension behind an empty primary of our own. It reads
    // memory a whole block at a time, so a file cut inside its last block is read from a copy filled
    // out with zeros (the samples were checked to be all in the bytes given). An image in the
    // primary HDU of a file of whole blocks, as cameras write them, is read where it lies.
    std::vector<uint8_t> copy;
    if (!image.primary || image.dataEnd > bytes.size()) {
        const size_t head = image.primary ? 0 : kFitsBlock, until = std::min(image.dataEnd, bytes.size());
        copy.assign(head + image.dataEnd - image.start, 0);
        if (!image.primary) {
            std::fill_n(copy.begin(), kFitsBlock, uint8_t(' '));
            std::string_view cards[] = {"SIMPLE  =                    T", "BITPIX  =                    8",
                                        "NAXIS   =                    0", "END"};
            for (size_t i = 0; i < std::size(cards); ++i) std::copy(cards[i].begin(), cards[i].end(), copy.begin() + long(i * 80));
        }
        std::copy(bytes.begin() + long(image.start), bytes.begin() + long(until), copy.begin() + long(head));
        bytes = copy;
    } else {
        bytes = bytes.first(image.dataEnd);
    }
    const size_t dataStart = image.dataStart - image.start + (image.primary ? 0 : kFitsBlock);
    // Read-only, CFITSIO reads the bytes where they lie: it never writes, grows or frees them. It
    // keeps the addresses of these two until the file is closed.
    void* memory = const_cast<uint8_t*>(bytes.data());
    size_t size = bytes.size();
    FitsFile fits;
    int status = 0;
    int bitpix = 0, naxis = 0, type = IMAGE_HDU;
    long axes[3] = {0, 0, 0};
    if (fits_open_memfile(&fits.file, "frame", READONLY, &memory, &size, 0, nullptr, &status) ||
        (!image.primary && fits_movabs_hdu(fits.file, 2, &type, &status)) ||
        fits_get_img_param(fits.file, 3, &bitpix, &naxis, axes, &status)) {
        error = FitsError(status);
        return false;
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
    // CFITSIO must agree with our reading of the header on where the data unit lies, or it could
    // read beyond the bytes.
    LONGLONG headStart = 0, cfitsioStart = 0, cfitsioEnd = 0;
    int equivalent = 0;
    if (fits_get_hduaddrll(fits.file, &headStart, &cfitsioStart, &cfitsioEnd, &status) ||
        size_t(cfitsioStart) != dataStart || size_t(cfitsioEnd) != bytes.size() ||
        fits_get_img_equivtype(fits.file, &equivalent, &status)) {
        error = status ? FitsError(status) : "invalid FITS: a header's sizes are damaged";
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
