// The Collimation window measuring a camera's frames, made on its own with made-up surroundings:
// it needs no form, only what it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "collimation/CollimationForm.h"
#include "tests/measure/Donut.h"
#include "toolkit/Application.h"
#include "toolkit/Layout.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

// A camera that delivers a frame whenever the test says so, and says what the test says.
struct TestCamera {
    std::optional<rz::measure::Image> pending;
    rz::sources::SourceState state{rz::sources::Health::Ready, "waiting for the next frame from Test Camera"};
    int open = 0;  // sources alive
};

class TestSource : public rz::sources::FrameSource {
public:
    explicit TestSource(TestCamera& camera) : camera_(camera) { ++camera_.open; }
    ~TestSource() override { --camera_.open; }
    bool Take(rz::sources::Frame& frame, std::chrono::milliseconds) override {
        if (!camera_.pending) return false;
        frame.image = *std::exchange(camera_.pending, std::nullopt);
        frame.missing.clear();
        frame.raw = true;
        return true;
    }
    rz::sources::SourceState State() const override { return camera_.state; }

private:
    TestCamera& camera_;
};

// A camera's whole frame: 16-bit, with photon noise, the star off the frame's centre.
rz::measure::Image CameraFrame(double dx, double dy) {
    rz::test::DonutParams donut;
    donut.width = 900;
    donut.height = 700;
    donut.cx = 610.4;
    donut.cy = 260.7;
    donut.radius = 80;
    donut.dx = dx;
    donut.dy = dy;
    donut.peak = 3000;
    donut.background = 300;
    donut.photonNoise = true;
    return rz::test::MakeDonut(donut);
}

double CaptionPx(const std::string& caption) {
    double px = -1;
    std::sscanf(caption.c_str(), "Collimation: %lf px", &px);
    return px;
}

// The program's main window stands in for the forms: closing the Collimation window only hides it.
class TMainForm : public tk::TForm {
public:
    TMainForm() : tk::TForm("TMainForm") {}
};
TMainForm* MainForm = nullptr;

struct CameraWindow : ::testing::Test {
    struct Uninstall {
        ~Uninstall() { tk::SetPlatform(nullptr); }
    } uninstall;
    tk::headless::HeadlessPlatform platform{1280, 1024};
    tk::TApplication app;
    TestCamera camera;

    CameraWindow() {
        tk::SetPlatform(&platform);
        tk::RegisterLayout({.ClassName = "TMainForm", .Name = "MainForm", .Width = 100, .Height = 100});
        tk::Application->CreateForm(MainForm);
        RegisterCollimationLayout();
        tk::Application->CreateForm(CollimationForm);
        CollimationForm->SetSurroundings({
            .Circles = [] { return tk::Rect{400, 300, 700, 600}; },
            .Panel = [] { return tk::Rect{100, 100, 300, 400}; },
            .PanelClient = [] { return tk::Point{104, 126}; },
            .MarkerRotation = [] { return 0; },
            .OpenCamera = [this](const rz::sources::SourceSpec&) { return std::make_unique<TestSource>(camera); },
        });
        CollimationForm->SetSource(*rz::sources::ParseSource("indi://127.0.0.1/Test Camera"));
    }
    ~CameraWindow() override {
        CollimationForm = nullptr;
        MainForm = nullptr;
    }
};

TEST_F(CameraWindow, MeasuresACamerasFramesAndShowsTheStarWithItsCircles) {
    CollimationForm->Show();
    EXPECT_EQ(camera.open, 1);
    EXPECT_EQ(CollimationForm->Caption(), "Collimation");
    EXPECT_EQ(CollimationForm->lblResult->Caption(), "");  // nothing measured yet, nothing to say
    EXPECT_EQ(CollimationForm->lblReading->Caption(), "waiting for the next frame from Test Camera");

    // One frame every two seconds, as a camera gives them: each is one reading.
    for (int i = 0; i < 3; ++i) {
        camera.pending = CameraFrame(1.5, -2.0);
        platform.Advance(2000);
    }
    EXPECT_NEAR(CaptionPx(CollimationForm->Caption()), 2.5, 0.1) << CollimationForm->Caption();
    EXPECT_EQ(CollimationForm->lblScrew->Caption().rfind("Adjust screw ", 0), 0u);

    // The picture shows the star, not the whole frame: a square around the disc, a quarter of its
    // size around it, fills the box.
    const tk::Rect box = CollimationForm->pbPicture->BoundsRect();
    int images = 0, circles = 0;
    for (const tk::headless::PaintOp& op : platform.Paint(CollimationForm->GetHandle()).Ops) {
        if (op.Kind == "Image" && box.Contains({op.Box.Left, op.Box.Top})) {
            ++images;
            EXPECT_EQ(op.Picture.Width, box.Width());
            EXPECT_EQ(op.Picture.Height, box.Height());
        }
        if (op.Kind == "Ellipse" && box.Contains({op.Box.Left, op.Box.Top})) {
            ++circles;
            // The disc, 160 px across, in a box that shows 2 × 1.25 × 80 + 1 px.
            if (circles == 1) EXPECT_NEAR(op.Box.Width() / double(box.Width()), 0.8, 0.02);
        }
    }
    EXPECT_EQ(images, 1);
    EXPECT_EQ(circles, 2);
}

TEST_F(CameraWindow, ASourceInTroubleShowsItsSentenceAndNoNumbers) {
    CollimationForm->Show();
    camera.pending = CameraFrame(1.5, -2.0);
    platform.Advance(500);
    ASSERT_GT(CaptionPx(CollimationForm->Caption()), 0);

    camera.state = {rz::sources::Health::Trouble, "The INDI server on 127.0.0.1:7624 does not answer: trying again every 3 s."};
    platform.Advance(200);
    EXPECT_EQ(CollimationForm->Caption(), "Collimation");
    EXPECT_EQ(CollimationForm->lblResult->Caption(), "");
    EXPECT_EQ(CollimationForm->lblReading->Caption(), camera.state.sentence);

    camera.state = {rz::sources::Health::Ready, "newest frame from Test Camera, 1 s ago"};
    camera.pending = CameraFrame(1.5, -2.0);
    platform.Advance(200);
    EXPECT_NEAR(CaptionPx(CollimationForm->Caption()), 2.5, 0.1);
}

TEST_F(CameraWindow, HiddenItHoldsNoSourceAndRunsNoTimer) {
    const size_t timers = platform.ActiveTimers();
    EXPECT_EQ(camera.open, 0);
    CollimationForm->Show();
    EXPECT_EQ(camera.open, 1);
    CollimationForm->Close();
    EXPECT_EQ(camera.open, 0);
    EXPECT_EQ(platform.ActiveTimers(), timers);
    CollimationForm->Show();
    EXPECT_EQ(camera.open, 1);
}

}  // namespace
