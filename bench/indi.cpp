// The INDI source's cost: the time from a frame's arrival (its BLOB's last byte read) to Take
// returning it, which is the FITS decoding and the hand-over; and, run under /usr/bin/time, the CPU
// it takes while it waits for frames that do not come.
//   rz_bench_indi HOST:PORT latency N   N frames of exposures the source asks itself
//   rz_bench_indi HOST:PORT idle S      listens S seconds to a camera nobody exposes
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sources/Indi.h"

using namespace std::chrono_literals;
using namespace rz::sources;

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const auto address = ParseIndiAddress(argv[1]);
    const std::string mode = argv[2];
    const int n = std::stoi(argv[3]);
    if (!address) return 2;
    const auto source = OpenIndi(*address, mode == "latency" ? std::optional(0.01) : std::nullopt);
    Frame frame;
    if (mode == "latency") {
        std::vector<double> ms;
        while (int(ms.size()) < n) {
            if (!source->Take(frame, 10s)) return std::fprintf(stderr, "%s\n", source->State().sentence.c_str()), 1;
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - frame.arrived).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%d frames of %d x %d: arrival to Take, median %.2f ms, max %.2f ms\n", n, frame.image.width,
                    frame.image.height, ms[ms.size() / 2], ms.back());
        return 0;
    }
    for (int i = 0; i < 100 && source->State().health != Health::Ready; ++i) std::this_thread::sleep_for(100ms);
    if (source->State().health != Health::Ready) return std::fprintf(stderr, "%s\n", source->State().sentence.c_str()), 1;
    int frames = 0;
    for (const auto end = Clock::now() + std::chrono::seconds(n); Clock::now() < end;) frames += source->Take(frame, 250ms);
    std::printf("%d s listening, %d frames; %s\n", n, frames, source->State().sentence.c_str());
    return 0;
}
