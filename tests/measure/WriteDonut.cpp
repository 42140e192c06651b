// One donut of known offset written as a 16-bit FITS file (BITPIX 16, BZERO 32768, as cameras
// write them, with the pixel size they record), for the end-to-end tests and the pictures.
//   rz_write_donut OUT.fits DX DY
#include <fitsio.h>

#include <cstdio>
#include <cstdlib>

#include "tests/measure/DonutFiles.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: rz_write_donut OUT.fits DX DY\n");
        return 2;
    }
    rz::test::DonutParams s;
    s.dx = std::atof(argv[2]), s.dy = std::atof(argv[3]), s.photonNoise = true, s.peak = 3000, s.background = 400;
    if (!rz::test::WriteFits(argv[1], rz::test::MakeDonut(s), {})) return 1;
    // A camera's pixel size: INDI's CCD simulator serves only files that give one.
    fitsfile* file = nullptr;
    int status = 0;
    double micrometres = 3.75;
    fits_open_file(&file, argv[1], READWRITE, &status);
    fits_update_key(file, TDOUBLE, "PIXSIZE1", &micrometres, "pixel width, micrometres", &status);
    fits_update_key(file, TDOUBLE, "PIXSIZE2", &micrometres, "pixel height, micrometres", &status);
    fits_close_file(file, &status);
    return status == 0 ? 0 : 1;
}
