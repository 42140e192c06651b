// The watched folder as a capture program fills it: frames written slowly, in bursts, beside other
// files, broken, and the folder itself going away and coming back. Built into the native unit
// tests and into the Windows test program that runs under Wine (tests/win32).
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "sources/Folder.h"
#include "stb/PngWrite.h"
#include "tests/measure/Donut.h"
#include "tests/measure/TempPath.h"

namespace rz::sources {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A folder of the test's own, removed at its end.
struct TestFolder {
    std::string path = test::TempPath("frames");
    TestFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TestFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A defocused star as an 8-bit RGB PNG file's bytes, with its pixels as the reader gives them
// (colour as the mean of red, green and blue).
struct PngFrame {
    measure::Image pixels;
    std::vector<uint8_t> bytes;
};

PngFrame Star(double dx) {
    test::DonutParams s;
    s.width = s.height = 160, s.cx = 80.3, s.cy = 79.6, s.radius = 50, s.dx = dx;
    const test::Frame donut = test::MakeDonut(s);
    PngFrame f;
    f.pixels.width = s.width, f.pixels.height = s.height, f.pixels.sample = measure::Sample::F32;
    std::vector<uint8_t> rgb;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const auto v = uint8_t(std::clamp(donut.At(x, y), 0.0, 255.0));
            f.pixels.f32.push_back(v);
            rgb.insert(rgb.end(), {v, v, v});
        }
    f.bytes = WritePngRgb(rgb.data(), s.width, s.height);
    return f;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Wine keeps a folder that a Windows program removed until every handle to it is closed, and
// shows it as whole meanwhile: the watch's own handle keeps it, so its removal cannot be seen
// there as it is on Windows (where the folder can no longer be opened) and on Linux.
bool RemovalHiddenByWine() {
#ifdef _WIN32
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Takes frames for as long as `within`, until one comes.
bool TakeWithin(FrameSource& source, Frame& frame, std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    do {
        if (source.Take(frame, 100ms)) return true;
    } while (Clock::now() < deadline);
    return false;
}

// Takes until the source's health is `health`; false when it is not within `within`.
bool HealthWithin(FrameSource& source, Health health, std::chrono::milliseconds within) {
    Frame ignored;
    const auto deadline = Clock::now() + within;
    while (source.State().health != health && Clock::now() < deadline) source.Take(ignored, 100ms);
    return source.State().health == health;
}

TEST(FolderSource, AFrameWrittenInSlowChunksIsReadOnceAndWhole) {
    const TestFolder folder;
    const auto source = OpenFolder(folder.path);
    EXPECT_EQ(source->State().sentence, "waiting for the first frame in " + folder.path);
    const PngFrame star = Star(2);
    std::atomic<bool> closed{false};
    std::thread writer([&] {
        std::ofstream out(folder / "slow.png", std::ios::binary);
        const size_t chunk = star.bytes.size() / 6 + 1;
        for (size_t at = 0; at < star.bytes.size(); at += chunk) {
            out.write(reinterpret_cast<const char*>(star.bytes.data() + at), std::streamsize(std::min(chunk, star.bytes.size() - at)));
            out.flush();
            std::this_thread::sleep_for(150ms);
        }
        out.close();
        closed = true;
    });
    // A frame read half would be a frame that cannot be decoded, or one of other pixels.
    Frame frame;
    std::vector<std::string> taken;
    for (const auto deadline = Clock::now() + 5s; !closed && Clock::now() < deadline;) {
        if (source->Take(frame, 50ms)) taken.push_back(frame.name);
        EXPECT_NE(source->State().health, Health::Trouble) << source->State().sentence;
    }
    writer.join();
    if (taken.empty() && TakeWithin(*source, frame, 3s)) taken.push_back(frame.name);
    Frame again;
    EXPECT_FALSE(source->Take(again, 500ms)) << again.name;
    ASSERT_EQ(taken, std::vector<std::string>{"slow.png"});
    EXPECT_EQ(frame.image.width, star.pixels.width);
    EXPECT_EQ(frame.image.f32, star.pixels.f32);
    EXPECT_TRUE(frame.missing.empty());
    EXPECT_EQ(source->State().health, Health::Ready);
    EXPECT_EQ(source->State().sentence.rfind("newest frame: slow.png, ", 0), 0u) << source->State().sentence;
}

// A window's timer looks without waiting, ten times a second.
TEST(FolderSource, ACallerThatNeverWaitsTakesTheFrames) {
    const TestFolder folder;
    const auto source = OpenFolder(folder.path);
    Write(folder / "star.png", Star(2).bytes);
    Frame frame;
    bool taken = false;
    for (const auto deadline = Clock::now() + 5s; !taken && Clock::now() < deadline; std::this_thread::sleep_for(100ms))
        taken = source->Take(frame, 0ms);
    ASSERT_TRUE(taken) << source->State().sentence;
    EXPECT_EQ(frame.name, "star.png");
}

TEST(FolderSource, ABurstIsReadAtTheReadersPaceNewestFirst) {
    const TestFolder folder;
    const auto source = OpenFolder(folder.path);
    const PngFrame star = Star(1);
    constexpr int kFrames = 50;
    std::thread writer([&] {
        for (int i = 0; i < kFrames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "burst_%03d.png", i);
            Write(folder / name, star.bytes);
            std::this_thread::sleep_for(20ms);
        }
    });
    // A slow reader: each frame takes it a quarter of a second.
    Frame frame;
    std::vector<std::string> taken;
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline && (taken.empty() || taken.back() != "burst_049.png"))
        if (source->Take(frame, 100ms)) {
            taken.push_back(frame.name);
            std::this_thread::sleep_for(250ms);
        }
    writer.join();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back(), "burst_049.png");
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
    EXPECT_LE(taken.size(), 10u) << "frames queued up instead of the newest winning";
    EXPECT_FALSE(source->Take(frame, 300ms)) << frame.name;
}

TEST(FolderSource, OnlyNewFramesAreReadByTheirExtension) {
    for (const char* name : {"a.png", "B.PNG", "c.fits", "d.FIT", "e.Fts"}) {
        SCOPED_TRACE(name);
        const TestFolder folder;
        const PngFrame star = Star(0);
        Write(folder / "there_before.png", star.bytes);
        const auto source = OpenFolder(folder.path);
        Frame frame;
        EXPECT_FALSE(source->Take(frame, 300ms)) << frame.name;
        // Readable pictures all, so that any of them taken would be seen; the frame first, so that
        // any later file taken would be the newest.
        Write(folder / name, star.bytes);
        for (const char* other : {"notes.txt", "frame.png.part", "frame.jpeg", "png", "fits"}) Write(folder / other, star.bytes);
        fs::create_directory(folder / "sub.png");
        ASSERT_TRUE(TakeWithin(*source, frame, 3s));
        EXPECT_EQ(frame.name, name);
        EXPECT_FALSE(source->Take(frame, 300ms)) << frame.name;
    }
}

TEST(FolderSource, AnUnreadableFrameIsToldAndTheWatchGoesOn) {
    const PngFrame star = Star(0);
    const std::vector<uint8_t> half(star.bytes.begin(), star.bytes.begin() + ptrdiff_t(star.bytes.size() / 2));
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string cause;  // where the test knows it
    };
    std::vector<Case> cases = {{"cut.png", half, ""}, {"text.fits", text, ""}, {"empty.png", {}, ""}};
#ifdef RZ_FUZZ_REGRESSIONS
    // The damaged file that once killed the program (CFITSIO divided by its ZTILE2 = 0).
    std::ifstream damaged(std::string(RZ_FUZZ_REGRESSIONS) + "/fits/zero-tile-height.fits", std::ios::binary);
    cases.push_back({"zero-tile.fits", {std::istreambuf_iterator<char>(damaged), std::istreambuf_iterator<char>()},
                     "unsupported or damaged compressed FITS"});
    ASSERT_GT(cases.back().bytes.size(), 2880u);
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFolder folder;
        const auto source = OpenFolder(folder.path);
        Write(folder / c.name, c.bytes);
        ASSERT_TRUE(HealthWithin(*source, Health::Trouble, 3s));
        EXPECT_EQ(source->State().sentence.rfind(std::string(c.name) + " could not be read: " + c.cause, 0), 0u)
            << source->State().sentence;
        Write(folder / "good.png", star.bytes);
        Frame frame;
        ASSERT_TRUE(TakeWithin(*source, frame, 3s));
        EXPECT_EQ(frame.name, "good.png");
        EXPECT_EQ(source->State().health, Health::Ready) << source->State().sentence;
    }
}

TEST(FolderSource, AFolderMissingOrRemovedIsWatchedOnceItIsThere) {
    const std::string path = test::TempPath("late");
    fs::remove_all(path);
    const struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } cleanup{path};
    const auto source = OpenFolder(path);
    const std::string missing = "folder " + path + " not found; waiting for it to appear";
    EXPECT_EQ(source->State().health, Health::Trouble);
    EXPECT_EQ(source->State().sentence, missing);
    const PngFrame star = Star(0);
    for (const char* round : {"created", "created again"}) {
        SCOPED_TRACE(round);
        fs::create_directories(path);
        ASSERT_TRUE(HealthWithin(*source, Health::Ready, 3s)) << source->State().sentence;
        Write(path + "/frame.png", star.bytes);
        Frame frame;
        ASSERT_TRUE(TakeWithin(*source, frame, 3s));
        EXPECT_EQ(frame.name, "frame.png");
        if (RemovalHiddenByWine()) GTEST_SKIP() << "a folder removed under Wine is kept while the watch holds it";
        fs::remove_all(path);
        ASSERT_TRUE(HealthWithin(*source, Health::Trouble, 3s)) << source->State().sentence;
        EXPECT_EQ(source->State().sentence, missing);
    }
}

}  // namespace
}  // namespace rz::sources
