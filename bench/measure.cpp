// How long one collimation measurement takes: the median over many runs of the analysis of one
// synthetic frame (photon noise, 3 vanes, an offset of a few pixels), on one thread. Both the
// thread's CPU time and the wall-clock time are shown: on a shared machine the wall clock also
// counts the time other processes held the core.
//   rz_bench_measure [RUNS]
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "measure/Measure.h"
#include "tests/measure/Donut.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::printf("| frame | disc radius | runs | median CPU time | median wall time | fastest wall time | offset found |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (int32_t side : {600, 1200}) {
        rz::test::DonutParams s;
        s.width = s.height = side;
        s.cx = side / 2.0 + 0.3, s.cy = side / 2.0 - 0.4, s.radius = side / 4.0;
        s.dx = 2.5, s.dy = -1.5, s.vanes = 3, s.photonNoise = true, s.peak = 2000, s.background = 100;
        const rz::test::Frame frame = rz::test::MakeDonut(s);
        rz::measure::Measurer measurer;  // as the live window and the tool measure: buffers kept
        rz::measure::Result r = measurer.Measure(frame.View());  // warm-up: caches, first allocations
        std::vector<double> cpu, wall;
        for (int i = 0; i < runs; ++i) {
            const double cpu0 = ThreadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            r = measurer.Measure(frame.View());
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpu.push_back(ThreadCpuMs() - cpu0);
        }
        std::printf("| %d x %d | %.0f px | %d | %.2f ms | %.2f ms | %.2f ms | %.2f, %.2f px |\n", side, side, s.radius, runs,
                    Median(cpu), Median(wall), *std::min_element(wall.begin(), wall.end()), r.offset.dx, r.offset.dy);
    }
    return 0;
}
