// Writes the frames of the Collimation benchmark's large fringed star: a star made by wave optics
// (disc radius RADIUS px, obstruction 0.25, five wavelengths, coma giving about 3 px of offset,
// astigmatism and spherical aberration beside it) with photon noise, COUNT frames of their own
// noise, as 8-bit grey PNG files scaled as a capture program shows a frame on the screen.
//   rz_bench_wave_frames DIR RADIUS COUNT     writes DIR/NNN.png
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stb/PngWrite.h"
#include "tests/measure/WaveEvaluation.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::atof(argv[2]) < 30 || std::atoi(argv[3]) < 1) {
        std::fprintf(stderr, "usage: rz_bench_wave_frames DIR RADIUS COUNT\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    rz::test::WaveParams p = rz::test::WaveStar(std::atof(argv[2]), 0.25, 3, 40, true);
    p.peak = 400, p.background = 20;
    for (int i = 0; i < std::atoi(argv[3]); ++i) {
        p.seed = uint32_t(i + 1);
        const rz::measure::Image frame = rz::test::MakeWaveDonut(p);
        std::vector<uint8_t> grey(size_t(frame.width) * size_t(frame.height));
        // The sky at 10, the disc's mean level at 120: its fringes' peaks stay below white.
        const double scale = 110.0 / p.peak;
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x) {
                const double v = 10 + scale * (frame.At(x, y) - p.background);
                grey[size_t(y) * size_t(frame.width) + size_t(x)] = uint8_t(std::clamp(v + 0.5, 0.0, 255.0));
            }
        const std::vector<uint8_t> png = WritePngGrey(grey.data(), frame.width, frame.height);
        char name[16];
        std::snprintf(name, sizeof name, "%03d.png", i);
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) {
            std::fprintf(stderr, "rz_bench_wave_frames: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
