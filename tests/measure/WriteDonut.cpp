// One donut of known offset written as a 16-bit FITS file (BITPIX 16, BZERO 32768, as cameras
// write them), for the end-to-end test of the Windows tool.
//   rz_write_donut OUT.fits DX DY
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
    return rz::test::WriteFits(argv[1], rz::test::MakeDonut(s), {}) ? 0 : 1;
}
