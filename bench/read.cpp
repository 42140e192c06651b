// The tool's reading alone: the CPU time of ReadPicture for each file given, in one process that
// keeps its buffers and its freed memory from file to file as the tool does; median and fastest.
//   rz_bench_read FILE...
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "pictures/Picture.h"
#include "tool/Memory.h"

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    rz::measure::KeepFreedMemory();
    std::vector<double> ms;
    std::vector<uint8_t> bytes;
    rz::measure::Picture picture;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const double start = CpuMs();
        if (!rz::measure::ReadPicture(argv[i], bytes, picture, error)) {
            std::fprintf(stderr, "rz_bench_read: %s: %s\n", argv[i], error.c_str());
            return 1;
        }
        ms.push_back(CpuMs() - start);
    }
    if (ms.empty()) {
        std::fprintf(stderr, "usage: rz_bench_read FILE...\n");
        return 2;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.3f ms median, %.3f ms fastest\n", ms[ms.size() / 2], ms.front());
    return 0;
}
