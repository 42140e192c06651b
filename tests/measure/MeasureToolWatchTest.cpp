// reruzere-measure --watch: frames measured as they arrive in the folder, trouble told once on
// stderr, and the watch's usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "measure/Measure.h"
#include "tests/measure/DonutFiles.h"
#include "tests/measure/TempPath.h"
#include "tool/MeasureTool.h"
#include "tool/Report.h"

namespace rz::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the tool writes from its own thread, read meanwhile line by line.
class Lines : public std::streambuf {
public:
    std::vector<std::string> Get() {
        // The lock covers the whole copy, so the tool's thread can't grow text_ halfway through
        // the search.
        const std::lock_guard lock(mutex_);
        std::vector<std::string> lines;
        // Only text closed by a newline counts: "a\nb" gives just "a", and "b" appears once its
        // own newline has arrived.
        for (size_t at = 0, end; (end = text_.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text_.substr(at, end - at));
        return lines;
    }
    // Waits (at most ten seconds) until there are `n` lines.
    bool Wait(size_t n) {
        // Get() takes and frees the lock at each look, so the tool can write during the 20 ms
        // sleeps. More than n lines also end the wait.
        for (auto deadline = std::chrono::steady_clock::now() + 10s; Get().size() < n; std::this_thread::sleep_for(20ms))
            if (std::chrono::steady_clock::now() > deadline) return false;
        return true;
    }

protected:
    // The buffer sets up no put area, so a character written on its own lands here at once and
    // needs no flush to be seen by Get().
    int overflow(int c) override {
        const std::lock_guard lock(mutex_);
        if (c != EOF) text_ += char(c);
        return c;
    }
    // A run of characters goes in under one lock, instead of one overflow() call for each
    // character.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::lock_guard lock(mutex_);
        text_.append(s, size_t(n));
        return n;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

// The tool watching a folder from a thread of its own.
struct Watching {
    // The order of the members matters: the thread starts while the members are being initialised
    // and uses the streams and code at once, so it must stay the last of them, and the buffers
    // must come before the streams that point to them.
    Lines out, err;
    std::ostream outStream{&out}, errStream{&err};
    int code = -1;
    std::thread thread;
    // args is captured by copy, because the parameter is gone once the constructor returns while
    // the thread still reads it.
    explicit Watching(std::vector<std::string> args)
        : thread([this, args] { code = measure::RunMeasureTool(args, outStream, errStream); }) {}
    // A failed ASSERT leaves the test before its own join, and destroying a joinable std::thread
    // would terminate the whole test program.
    ~Watching() {
        if (thread.joinable()) thread.join();
    }
};

// Each test declares its Folder before its Watching, so the thread is joined before the folder is
// removed.
struct Folder {
    std::string path = TempPath("watched");
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

Frame Star(double dx, double dy) {
    DonutParams s;
    s.dx = dx, s.dy = dy, s.photonNoise = true, s.peak = 3000, s.background = 400;
    return MakeDonut(s);
}

// Measures the frame in memory, so an equal line also shows that the written file was read back
// without changing the result.
std::string Expected(const std::string& name, const Frame& f) { return measure::JsonLine(name, measure::Measurer().Measure(f.View())); }

TEST(MeasureToolWatch, MeasuresEachFrameAsItArrivesAndEndsAfterCount) {
    const Folder folder;
    const Frame first = Star(2.4, -1.3), second = Star(-3.1, 0.8);
    Watching tool({"--json", "--watch", folder.path, "--count", "2"});
    // The watch starts before the first frame is written: a frame already there is not read.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(WritePng16(folder / "first.png", first));
    // Waiting here fixes the order of the two lines and makes the second frame a separate arrival.
    ASSERT_TRUE(tool.out.Wait(1)) << "no line for the first frame";
#if RZ_HAVE_FITS
    const std::string secondName = "second.fits";
    ASSERT_TRUE(WriteFits(folder / secondName, second, {}));
#else
    const std::string secondName = "second.png";
    ASSERT_TRUE(WritePng16(folder / secondName, second));
#endif
    // The count of 2 lets the tool return. code is a plain int, so it may be read only after the
    // join.
    tool.thread.join();
    EXPECT_EQ(tool.code, 0);
    EXPECT_EQ(tool.out.Get(), (std::vector<std::string>{Expected("first.png", first), Expected(secondName, second)}));
    EXPECT_EQ(tool.err.Get(), std::vector<std::string>{});
}

TEST(MeasureToolWatch, TellsTroubleOnStderrAndGoesOn) {
    const Folder folder;
    const Frame star = Star(1.5, 2.5);
    Watching tool({"--watch", folder.path, "--count", "1"});
    std::this_thread::sleep_for(300ms);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the wait begins.
    std::ofstream(folder / "broken.fits") << "not a frame";
    // The good frame fulfils the count and ends the tool, so the trouble has to be told before
    // that frame is written.
    ASSERT_TRUE(tool.err.Wait(1));
    ASSERT_TRUE(WritePng16(folder / "good.png", star));
    tool.thread.join();
    EXPECT_EQ(tool.code, 0);
    const std::vector<std::string> err = tool.err.Get();
    // Comparing the whole list also catches the same trouble being told twice.
    EXPECT_EQ(err, std::vector<std::string>{"reruzere-measure: broken.fits could not be read: not a PNG or FITS file"});
    const auto out = tool.out.Get();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], measure::TextLine("good.png", measure::Measurer().Measure(star.View())));
}

// "Waiting for it to appear" is what the tool does: the folder made later is watched from then on.
TEST(MeasureToolWatch, WaitsForAMissingFolderAsItSays) {
    const Folder folder;
    const std::string missing = folder / "later";
    const Frame star = Star(1.5, 2.5);
    Watching tool({"--watch", missing, "--count", "1"});
    // The message shows that the tool has already looked and found nothing; only then may the
    // folder be made.
    ASSERT_TRUE(tool.err.Wait(1));
    fs::create_directories(missing);
    std::this_thread::sleep_for(1500ms);  // found again at the next look
    ASSERT_TRUE(WritePng16(folder / "later/star.png", star));
    tool.thread.join();
    EXPECT_EQ(tool.code, 0);
    EXPECT_EQ(tool.err.Get(), std::vector<std::string>{"reruzere-measure: folder " + missing + " not found; waiting for it to appear"});
    const auto out = tool.out.Get();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], measure::TextLine("star.png", measure::Measurer().Measure(star.View())));
}

TEST(MeasureToolWatch, RefusesMisusedOptions) {
    const Folder folder;
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--watch", folder.path, "a.png"}, "reruzere-measure: --watch takes no FILE and no --annotate\n"},
        {{"--watch", folder.path, "--annotate", "out.png"}, "reruzere-measure: --watch takes no FILE and no --annotate\n"},
        {{"--watch", folder.path, "--count", "0"}, "reruzere-measure: --count takes a whole number above 0\n"},
        {{"--watch", folder.path, "--indi", "pi.local"}, "reruzere-measure: --watch and --indi name two sources; give one\n"},
        {{"--count", "2", "a.png"}, "reruzere-measure: --count goes with --watch or --indi\n"},
        {{"--watch"}, "reruzere-measure: --watch needs a value\n"},
    };
    // The tool runs on the test's own thread here, since a refused command line returns at once
    // with 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::ostringstream out, err;
        EXPECT_EQ(measure::RunMeasureTool(c.args, out, err), 2);
        // Only the start is compared, so more text may follow the error. A shorter output gives a
        // shorter substr and a plain mismatch.
        EXPECT_EQ(err.str().substr(0, c.error.size()), c.error);
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
}  // namespace rz::test
