// The INDI source against a real indiserver: the CCD simulator serving our donut files from a
// folder (passive, active, a server killed and started again, the tool), and a driver of our own
// that sends what a camera should not (a frame too large, a FITS file cut short, no FITS at all).
#include <fitsio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "measure/Measure.h"
#include "pictures/Picture.h"
#include "sources/Indi.h"
#include "tests/indi/IndiServer.h"
#include "tests/measure/DonutFiles.h"
#include "tests/measure/TempPath.h"
#include "tool/MeasureTool.h"

namespace rz::test {
namespace {

using namespace std::chrono_literals;
using sources::Health;

constexpr const char* kSimulator = "CCD Simulator";

measure::Result MeasureFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    measure::Picture picture;
    std::string error;
    EXPECT_TRUE(measure::ReadPicture(path, bytes, picture, error)) << error;
    return measure::Measure(picture.View());
}

// Camera frames as the simulator serves them from a folder: unsigned 16 bits, with the pixel size
// it reads from each file.
std::string WriteCameraFile(const std::string& path, double dx, double dy) {
    DonutParams p;
    p.dx = dx, p.dy = dy, p.photonNoise = true, p.peak = 3000, p.background = 400, p.seed = uint32_t(100 + dx * 10);
    EXPECT_TRUE(WriteFits(path, MakeDonut(p), {}));
    EXPECT_TRUE(AddFitsKeys(path, {{"PIXSIZE1", 3.76}, {"PIXSIZE2", 3.76}}));
    return path;
}

std::string StateOf(const sources::FrameSource& s) { return s.State().sentence; }

class SimulatorTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = TempPath("frames");
        std::filesystem::create_directories(folder_);
        for (const auto& [dx, dy] : {std::pair{2.4, -1.3}, {-3.1, 0.8}, {0.6, 2.9}}) {
            const std::string path = WriteCameraFile(folder_ + "/f" + std::to_string(truths_.size()) + ".fits", dx, dy);
            truths_.push_back(MeasureFile(path));
        }
        ASSERT_TRUE(StartServer());
    }
    void TearDown() override {
        server_.Stop();
        std::filesystem::remove_all(folder_);
    }

    // The simulator connected and serving the folder's files (it needs the telescope beside it).
    bool StartServer() {
        return server_.Start() && server_.Set("Telescope Simulator.CONNECTION.CONNECT=On") &&
               server_.Set(std::string(kSimulator) + ".CONNECTION.CONNECT=On") &&
               Eventually([&] { return server_.Set(std::string(kSimulator) + ".CCD_DIRECTORY_LOCATION.LOCATION=" + folder_); }, 10) &&
               server_.Set(std::string(kSimulator) + ".CCD_DIRECTORY_TOGGLE.INDI_ENABLED=On");
    }
    bool Expose() const { return server_.Set(std::string(kSimulator) + ".CCD_EXPOSURE.CCD_EXPOSURE_VALUE=0.1"); }

    // The frame measured equals one of the files measured directly, within 0.01 px.
    void ExpectOneOfTheFiles(const sources::Frame& frame) const {
        EXPECT_EQ(frame.name, kSimulator);
        const measure::Result r = measure::Measure(frame.image.View());
        ASSERT_TRUE(r.Found());
        double nearest = 1e9;
        for (const measure::Result& t : truths_)
            nearest = std::min(nearest, std::max({std::abs(r.outer.x - t.outer.x), std::abs(r.outer.y - t.outer.y),
                                                  std::abs(r.outer.r - t.outer.r), std::abs(r.inner.x - t.inner.x),
                                                  std::abs(r.inner.y - t.inner.y), std::abs(r.inner.r - t.inner.r)}));
        EXPECT_LT(nearest, 0.01);
    }

    std::string folder_;
    std::vector<measure::Result> truths_;
    IndiServer server_{{"indi_simulator_telescope", "indi_simulator_ccd"}};
};

TEST_F(SimulatorTest, ListensToTheFramesAnotherClientAsksFor) {
    const auto source = sources::OpenIndi(*sources::ParseIndiAddress(server_.Address()), std::nullopt);
    ASSERT_TRUE(Eventually([&] { return source->State().health == Health::Ready; }, 10)) << StateOf(*source);
    EXPECT_EQ(StateOf(*source), "waiting for the next frame from CCD Simulator on " + server_.Address());
    sources::Frame frame;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Expose());
        ASSERT_TRUE(source->Take(frame, 15s)) << StateOf(*source);
        ExpectOneOfTheFiles(frame);
        EXPECT_EQ(frame.image.optics.pixelUm, 3.76);
    }
    EXPECT_EQ(StateOf(*source), "newest frame from CCD Simulator, 0 s ago");
    // Nobody asks for another exposure: none comes.
    EXPECT_FALSE(source->Take(frame, 1500ms));
}

TEST_F(SimulatorTest, TakesExposuresItselfAndResumesAfterTheServerCameBack) {
    const auto source = sources::OpenIndi(*sources::ParseIndiAddress(server_.Address() + "/CCD Simulator"), 0.1);
    sources::Frame frame;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(source->Take(frame, 15s)) << StateOf(*source);
        ExpectOneOfTheFiles(frame);
    }
    server_.Kill();
    const auto killed = sources::Clock::now();
    ASSERT_TRUE(Eventually([&] { return source->State().health == Health::Trouble; }, 5));
    EXPECT_LT(sources::Clock::now() - killed, 2s);
    EXPECT_EQ(StateOf(*source), "The INDI server on " + server_.Address() + " does not answer: trying again every 3 s.");
    while (source->Take(frame, 0ms)) {}  // a frame that came before the server went
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(source->Take(frame, 20s)) << StateOf(*source);
    ExpectOneOfTheFiles(frame);
}

TEST_F(SimulatorTest, TheToolMeasuresTheCountOfFramesAsked) {
    std::ostringstream out, err;
    // INDI's client library would tell each connection on the process's stderr.
    testing::internal::CaptureStderr();
    const int code = measure::RunMeasureTool({"--indi", server_.Address(), "--expose", "0.1", "--count", "3"}, out, err);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(code, 0) << err.str();
    std::istringstream lines(out.str());
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) EXPECT_TRUE(line.starts_with("CCD Simulator: disc (")) << line;
    EXPECT_EQ(n, 3);
}

// "Trying again every 3 s" is what the tool does: it measures once the server is up.
TEST_F(SimulatorTest, TheToolWaitsForAServerNotUpYetAsItSays) {
    server_.Stop();
    std::ostringstream out, err;
    int code = -1;
    std::thread tool([&] { code = measure::RunMeasureTool({"--indi", server_.Address(), "--expose", "0.1", "--count", "1"}, out, err); });
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(StartServer());
    tool.join();
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(err.str(), "reruzere-measure: The INDI server on " + server_.Address() + " does not answer: trying again every 3 s.\n");
    EXPECT_TRUE(out.str().starts_with("CCD Simulator: disc (")) << out.str();
}

TEST(BadCameraTest, FramesThatCannotBeMeasuredGiveASentence) {
    DonutParams p;
    const std::string good = TempPath("good.fits");
    ASSERT_TRUE(WriteFits(good, MakeDonut(p), {}));
    setenv("RZ_BAD_CAMERA_FITS", good.c_str(), 1);
    IndiServer server({RZ_BAD_CAMERA});
    ASSERT_TRUE(server.Start());
    const auto source = sources::OpenIndi(*sources::ParseIndiAddress(server.Address()), std::nullopt);
    ASSERT_TRUE(Eventually([&] { return source->State().health == Health::Ready; }, 10)) << StateOf(*source);
    const struct {
        const char* send;
        std::string sentence;
    } cases[] = {
        {"HUGE", "A frame of 100 MiB from Bad Camera was refused: frames above 64 MiB are not read."},
        {"TRUNCATED", "The frame from Bad Camera could not be read: invalid FITS: the image's data is cut short."},
        {"TEXT", "The frame from Bad Camera could not be read: invalid FITS: "},
        {"JPEG", "The frame from Bad Camera is a .jpg file: only FITS frames are read; set the camera to send FITS."},
    };
    sources::Frame frame;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.send);
        ASSERT_TRUE(server.Set(std::string("Bad Camera.SEND.") + c.send + "=On"));
        EXPECT_TRUE(Eventually([&] { return StateOf(*source).starts_with(c.sentence); }, 20)) << StateOf(*source);
        EXPECT_EQ(source->State().health, Health::Trouble);
        EXPECT_FALSE(source->Take(frame, 0ms));
        // And measuring goes on with the next good frame. (indiserver drops a client that is more
        // than 128 MB behind: one sent 100 MiB is, until it read them all, and comes back.)
        ASSERT_TRUE(Eventually([&] { return server.Set("Bad Camera.SEND.GOOD=On") && source->Take(frame, 2s); }, 30))
            << StateOf(*source);
        EXPECT_TRUE(measure::Measure(frame.image.View()).Found());
        EXPECT_EQ(source->State().health, Health::Ready);
        // Its header tells no pixel: the camera's 5.2 um binned 2 x 2.
        EXPECT_EQ(frame.image.optics.pixelUm, 10.4);
    }
    std::remove(good.c_str());
}

}  // namespace
}  // namespace rz::test
