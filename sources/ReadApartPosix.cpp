#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "sources/ReadApart.h"

namespace rz::sources {
namespace {

using measure::Sample;

// What the child hands back, at the start of the memory it shares with us; the samples follow.
struct Handed {
    bool read = false;
    int32_t width = 0, height = 0;
    Sample sample = Sample::U8;
    uint64_t samples = 0;  // bytes; none for a picture too large to measure
    measure::Optics optics;  // what the file's header told
    char error[1024] = {};
};

constexpr size_t kShared = sizeof(Handed) + size_t(measure::kMaxPixels) * 4;  // the largest frame, in floats
constexpr auto kLongest = std::chrono::seconds(10);

size_t SampleBytes(Sample s) { return s == Sample::U8 ? 1 : s == Sample::U16 ? 2 : 4; }

void Hand(const Reader& read, uint8_t* shared) {
    measure::Picture picture;
    std::string error;
    Handed h;
    h.read = read(picture, error);
    h.width = picture.width, h.height = picture.height, h.sample = picture.sample, h.optics = picture.optics;
    if (const void* data = picture.View().data; h.read && data) {
        h.samples = uint64_t(picture.width) * uint64_t(picture.height) * SampleBytes(picture.sample);
        std::memcpy(shared + sizeof(Handed), data, h.samples);
    }
    std::strncpy(h.error, error.c_str(), sizeof(h.error) - 1);
    std::memcpy(shared, &h, sizeof(Handed));
}

template <typename T>
void Take(std::vector<T>& to, const uint8_t* from, uint64_t bytes) {
    to.resize(bytes / sizeof(T));
    std::memcpy(to.data(), from, bytes);
}

}  // namespace

bool ReadApart(const Reader& read, measure::Picture& picture, std::string& error) {
    // Shared with the child; only the pages it writes are ever given memory.
    void* memory = mmap(nullptr, kShared, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return read(picture, error);
    const struct Unmap {
        void* at;
        ~Unmap() { munmap(at, kShared); }
    } unmap{memory};
    auto* shared = static_cast<uint8_t*>(memory);
    const pid_t child = fork();
    if (child < 0) return read(picture, error);
    if (child == 0) {
        // A fault ends the child by its signal, whoever handles it in the program (a sanitizer).
        for (int fault : {SIGFPE, SIGSEGV, SIGBUS, SIGILL}) signal(fault, SIG_DFL);
        Hand(read, shared);
        _exit(0);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kLongest;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            error = "its reader took longer than " + std::to_string(kLongest.count()) + " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Handed h;
    std::memcpy(&h, shared, sizeof(Handed));
    measure::Empty(picture);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = WIFSIGNALED(status) ? std::string("its reader crashed (") + strsignal(WTERMSIG(status)) + ")"
                                    : "its reader failed";
        return false;
    }
    if (!h.read) return error = h.error, false;
    picture.width = h.width, picture.height = h.height, picture.sample = h.sample, picture.optics = h.optics;
    const uint8_t* samples = shared + sizeof(Handed);
    if (h.samples == 0) return true;  // too large to measure: its size alone
    if (h.sample == Sample::U8) Take(picture.u8, samples, h.samples);
    else if (h.sample == Sample::U16) Take(picture.u16, samples, h.samples);
    else Take(picture.f32, samples, h.samples);
    return true;
}

}  // namespace rz::sources
