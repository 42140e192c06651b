// One donut of known offset as a camera's frame, for the end-to-end tests, the pictures and the
// benchmarks of the frame sources: a 16-bit FITS file (BITPIX 16, BZERO 32768, with the pixel size, as
// cameras write them, and as INDI's CCD simulator needs them to serve a folder's files), or a
// 16-bit grey PNG file, by the name's ending. With --zero-tile, a damaged FITS file instead: the
// donut tile-compressed behind an empty primary HDU, its ZTILE2 set to 0 (a tile without rows),
// as a reader must refuse without dividing by it.
//   rz_write_donut OUT.fits|OUT.png DX DY [--zero-tile]
#include <fitsio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/measure/DonutFiles.h"

namespace {

bool AddPixelSize(const std::string& path) {
    fitsfile* file = nullptr;
    int status = 0;
    double pixel = 3.76;  // µm
    fits_open_file(&file, path.c_str(), READWRITE, &status);
    fits_update_key(file, TDOUBLE, "PIXSIZE1", &pixel, nullptr, &status);
    fits_update_key(file, TDOUBLE, "PIXSIZE2", &pixel, nullptr, &status);
    fits_close_file(file, &status);
    return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool zeroTile = argc == 5 && std::string(argv[4]) == "--zero-tile";
    const std::string path = argc == 4 || zeroTile ? argv[1] : "";
    const bool png = path.ends_with(".png");
    if ((!png && !path.ends_with(".fits")) || (png && zeroTile)) {
        std::fprintf(stderr, "usage: rz_write_donut OUT.fits|OUT.png DX DY [--zero-tile]\n");
        return 2;
    }
    rz::test::DonutParams s;
    s.dx = std::atof(argv[2]), s.dy = std::atof(argv[3]), s.photonNoise = true, s.peak = 3000, s.background = 400;
    if (zeroTile) {  // small, as damaged files kept as the fuzzers' regressions had best be
        s.width = s.height = 64, s.cx = 31.6, s.cy = 32.3, s.radius = 20;
        return rz::test::WriteDamagedFits(path, rz::test::MakeDonut(s), {.compressed = true}, {"ZTILE2  =                    0"}) ? 0 : 1;
    }
    const rz::test::Frame frame = rz::test::MakeDonut(s);
    const bool written = png ? rz::test::WritePng16(path, frame) : rz::test::WriteFits(path, frame, {}) && AddPixelSize(path);
    return written ? 0 : 1;
}
