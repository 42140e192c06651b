// Writes the frames of the tool's benchmark: one 600 x 600 frame of a defocused star (photon
// noise, 3 vanes) as a 16-bit FITS file (BITPIX 16, BZERO 32768, as cameras write them) and as a
// 16-bit grey PNG, each in COPIES files.
//   rz_bench_tool_frames DIR COPIES     writes DIR/fits/NNN.fits and DIR/png/NNN.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/measure/DonutFiles.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: rz_bench_tool_frames DIR COPIES\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    const int copies = std::atoi(argv[2]);
    rz::test::DonutParams s;
    s.width = s.height = 600;
    s.cx = 300.3, s.cy = 299.6, s.radius = 150;
    s.dx = 2.5, s.dy = -1.5, s.vanes = 3, s.photonNoise = true, s.peak = 2000, s.background = 100;
    const rz::test::Frame frame = rz::test::MakeDonut(s);
    fs::create_directories(dir / "fits");
    fs::create_directories(dir / "png");
    const fs::path fits = dir / "fits" / "000.fits", png = dir / "png" / "000.png";
    if (!rz::test::WriteFits(fits.string(), frame, {}) || !rz::test::WritePng16(png.string(), frame)) {
        std::fprintf(stderr, "rz_bench_tool_frames: cannot write into %s\n", argv[1]);
        return 1;
    }
    for (int i = 1; i < copies; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d", i);
        fs::copy_file(fits, dir / "fits" / (std::string(name) + ".fits"), fs::copy_options::overwrite_existing);
        fs::copy_file(png, dir / "png" / (std::string(name) + ".png"), fs::copy_options::overwrite_existing);
    }
    return 0;
}
