// Writes the evaluation set's frames (tests/measure/Evaluation.h: every condition, offset and seed)
// as FITS files, each in the sample kind it was made in, for measuring them with two builds of the
// tool side by side (bench/run-same-results.sh). Each file's name says its condition, seed and true
// offset.
//   rz_bench_evaluation_frames DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/measure/DonutFiles.h"
#include "tests/measure/Evaluation.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rz_bench_evaluation_frames DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    int written = 0;
    for (const rz::test::Condition& c : rz::test::kConditions)
        for (const auto& [dx, dy] : rz::test::kOffsets)
            for (int seed = 1; seed <= c.seeds; ++seed) {
                rz::test::DonutParams s;
                s.dx = dx, s.dy = dy, s.seed = uint32_t(seed);
                c.apply(s);
                const rz::test::Frame frame = rz::test::MakeDonut(s);
                // The samples as made: 8 and 16 bits as integers, floats as floats.
                rz::test::FitsLayout layout;
                if (frame.sample == rz::measure::Sample::U8) layout.bitpix = 8, layout.zero = 0;
                if (frame.sample == rz::measure::Sample::F32) layout.bitpix = -32, layout.zero = 0;
                char name[160];
                std::snprintf(name, sizeof name, "%03d_%s_seed%d_%+.1f_%+.1f.fits", written, c.name, seed, s.dx, s.dy);
                if (!rz::test::WriteFits((std::filesystem::path(argv[1]) / name).string(), frame, layout)) {
                    std::fprintf(stderr, "rz_bench_evaluation_frames: cannot write %s\n", name);
                    return 1;
                }
                ++written;
            }
    std::printf("%d frames\n", written);
    return 0;
}
