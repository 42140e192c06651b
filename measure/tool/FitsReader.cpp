#include <fitsio.h>

#include <cmath>

#include "measure/tool/Picture.h"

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

}  // namespace

bool HasFits() { return true; }

bool ReadFits(const std::string& path, Picture& picture, std::string& error) {
    FitsFile fits;
    int status = 0;
    // The disk-file call takes the name as it is, without CFITSIO's filters and brackets.
    if (fits_open_diskfile(&fits.file, path.c_str(), READONLY, &status)) {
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
    picture = {};
    picture.sample = Sample::F32;
    if (axes[0] > INT32_MAX || axes[1] > INT32_MAX || double(axes[0]) * double(axes[1]) > double(kMaxPixels)) {
        picture.width = int32_t(std::min<long>(axes[0], INT32_MAX)), picture.height = int32_t(std::min<long>(axes[1], INT32_MAX));
        return true;  // the measurement refuses it by its size
    }
    picture.width = int32_t(axes[0]), picture.height = int32_t(axes[1]);
    picture.f32.resize(size_t(axes[0]) * size_t(axes[1]));
    // CFITSIO applies BSCALE and BZERO; blank pixels read as NaN, which the measurement takes as 0.
    float blank = NAN;
    int anyBlank = 0;
    if (fits_read_img(fits.file, TFLOAT, 1, LONGLONG(picture.f32.size()), &blank, picture.f32.data(), &anyBlank, &status)) {
        error = FitsError(status);
        picture = {};
        return false;
    }
    return true;
}

}  // namespace rz::measure
