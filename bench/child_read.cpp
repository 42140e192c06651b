// What reading a frame in a child process would cost the folder source, per frame: the same file
// read (ReadPicture) in this process, in a child forked for each frame, and in a helper forked once
// that is asked for each frame over a pipe; the child's samples come back through memory shared
// with it, as a child reader would hand them over. This process first touches RESIDENT MiB, the
// program's resident size with the folder source open, since a fork's cost grows with it.
// Median and worst wall-clock time per frame, each way.
//   rz_bench_child_read RESIDENT_MIB FRAMES FILE
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/Picture.h"

namespace {

using Steady = std::chrono::steady_clock;

struct Shared {
    uint8_t* bytes;
    size_t size;
};

// The reading a child does: the file into the shared memory, its length first; 0 when unreadable.
void ReadInto(const std::string& path, Shared shared, std::vector<uint8_t>& bytes, rz::measure::Picture& picture) {
    std::string error;
    uint64_t n = 0;
    if (rz::measure::ReadPicture(path, bytes, picture, error)) {
        const auto* data = static_cast<const uint8_t*>(picture.View().data);
        n = uint64_t(picture.width) * uint64_t(picture.height) * (picture.sample == rz::measure::Sample::U8 ? 1 : picture.sample == rz::measure::Sample::U16 ? 2 : 4);
        if (data && n + 8 <= shared.size) std::memcpy(shared.bytes + 8, data, n);
    }
    std::memcpy(shared.bytes, &n, 8);
}

// The parent's side: the samples copied out of the shared memory into its own picture.
size_t TakeBack(Shared shared, std::vector<uint8_t>& samples) {
    uint64_t n = 0;
    std::memcpy(&n, shared.bytes, 8);
    samples.assign(shared.bytes + 8, shared.bytes + 8 + n);
    return n;
}

void Report(const char* way, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %.3f ms median, %.3f ms worst\n", way, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: rz_bench_child_read RESIDENT_MIB FRAMES FILE\n");
        return 2;
    }
    std::vector<uint8_t> ballast(size_t(std::atoi(argv[1])) << 20, 1);
    for (size_t i = 0; i < ballast.size(); i += 4096) ballast[i] = uint8_t(i);
    const int frames = std::atoi(argv[2]);
    const std::string path = argv[3];
    // As large as the largest frame measured (67 megapixels of floats); pages are given only as
    // they are written.
    const Shared shared{static_cast<uint8_t*>(mmap(nullptr, size_t(rz::measure::kMaxPixels) * 4 + 8, PROT_READ | PROT_WRITE,
                                                   MAP_SHARED | MAP_ANONYMOUS, -1, 0)),
                        size_t(rz::measure::kMaxPixels) * 4 + 8};
    std::vector<uint8_t> bytes, samples;
    rz::measure::Picture picture;
    std::vector<double> here, forked, helper;
    const auto since = [](Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); };

    for (int i = 0; i < frames; ++i) {
        const Steady::time_point t = Steady::now();
        ReadInto(path, shared, bytes, picture);
        if (TakeBack(shared, samples) == 0) return std::fprintf(stderr, "%s: not read\n", path.c_str()), 1;
        here.push_back(since(t));
    }
    for (int i = 0; i < frames; ++i) {
        const Steady::time_point t = Steady::now();
        const pid_t child = fork();
        if (child == 0) {
            ReadInto(path, shared, bytes, picture);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        TakeBack(shared, samples);
        forked.push_back(since(t));
    }
    int ask[2], told[2];
    if (pipe(ask) != 0 || pipe(told) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(ask[1]), close(told[0]);
        char c;
        while (read(ask[0], &c, 1) == 1) {
            ReadInto(path, shared, bytes, picture);
            if (write(told[1], &c, 1) != 1) break;
        }
        _exit(0);
    }
    close(ask[0]), close(told[1]);
    for (int i = 0; i < frames; ++i) {
        const Steady::time_point t = Steady::now();
        char c = 'r';
        if (write(ask[1], &c, 1) != 1 || read(told[0], &c, 1) != 1) return 1;
        TakeBack(shared, samples);
        helper.push_back(since(t));
    }
    close(ask[1]);
    waitpid(child, nullptr, 0);
    Report("in this process", here);
    Report("a child forked per frame", forked);
    Report("a helper forked once", helper);
    return 0;
}
