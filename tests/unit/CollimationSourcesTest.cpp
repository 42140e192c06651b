// The Collimation window measuring a camera's frames, made on its own with made-up surroundings:
// it needs no form, only what it is given.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "collimation/CollimationForm.h"
#include "collimation/Texts.h"
#include "measure/Drawing.h"
#include "sources/Folder.h"
#include "tests/measure/Donut.h"
#include "tests/measure/DonutFiles.h"
#include "tests/measure/SimulatedTelescope.h"
#include "tests/measure/TempPath.h"
#include "toolkit/Application.h"
#include "toolkit/Layout.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

// A camera that delivers a frame whenever the test says so, and says what the test says.
struct TestCamera {
    std::optional<rz::measure::Image> pending;
    // A frame at every look, where set: a camera streaming.
    std::function<rz::measure::Image()> streaming;
    rz::sources::SourceState state{rz::sources::Health::Ready, "waiting for the next frame from Test Camera"};
    int open = 0;  // sources alive
};

class TestSource : public rz::sources::FrameSource {
public:
    explicit TestSource(TestCamera& camera) : camera_(camera) { ++camera_.open; }
    ~TestSource() override { --camera_.open; }
    bool Take(rz::sources::Frame& frame, std::chrono::milliseconds) override {
        if (camera_.streaming) camera_.pending = camera_.streaming();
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
    std::vector<rz::sources::NamedSource> opened;  // each source the window opened
    bool realFolders = false;  // a folder opened as the program opens it, else as the test camera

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
            // The main window stands in for the circles' and the panel's.
            .CirclesWindow = MainForm->GetHandle(),
            .PanelWindow = MainForm->GetHandle(),
            .OpenCamera = [this](const rz::sources::NamedSource& named) -> std::unique_ptr<rz::sources::FrameSource> {
                opened.push_back(named);
                if (realFolders && named.kind == rz::sources::SourceKind::Folder) return rz::sources::OpenFolder(named.folder);
                return std::make_unique<TestSource>(camera);
            },
        });
        CollimationForm->SetSource(*rz::sources::ParseSource("indi://127.0.0.1/Test Camera"));
    }
    std::optional<rz::measure::Vec2> PlaceArrow(double radius);
    ~CameraWindow() override {
        CollimationForm = nullptr;
        MainForm = nullptr;
    }
};

TEST_F(CameraWindow, MeasuresACamerasFramesAndShowsTheStarWithItsCircles) {
    // The source given shows in the window's controls, as if the user had chosen it.
    EXPECT_EQ(CollimationForm->rgSource->ItemIndex(), 2);
    EXPECT_EQ(CollimationForm->edAddress->Text(), "127.0.0.1:7624/Test Camera");
    EXPECT_FALSE(CollimationForm->cbExpose->Checked());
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
            if (circles == 1) {
                EXPECT_NEAR(op.Box.Width() / double(box.Width()), 0.8, 0.02);
            }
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
    EXPECT_EQ(CollimationForm->Caption(), "Collimation: no frames");
    EXPECT_EQ(CollimationForm->lblResult->Caption(), "");
    EXPECT_EQ(CollimationForm->lblReading->Caption(), camera.state.sentence);

    camera.state = {rz::sources::Health::Ready, "newest frame from Test Camera, 1 s ago"};
    camera.pending = CameraFrame(1.5, -2.0);
    platform.Advance(200);
    EXPECT_NEAR(CaptionPx(CollimationForm->Caption()), 2.5, 0.1);
}

// A damaged frame saved into the folder: the window says why it could not be read, and measures
// the next good one. The folder is watched for real; the window's timer runs on the test's clock.
TEST_F(CameraWindow, AFolderFrameThatCannotBeReadIsToldAndTheNextGoodOneMeasured) {
    namespace fs = std::filesystem;
    const fs::path folder = rz::test::TempPath("window-frames");
    fs::remove_all(folder);
    fs::create_directories(folder);
    realFolders = true;
    CollimationForm->SetSource(*rz::sources::ParseSource(folder.string()));
    CollimationForm->Show();
    // The window's ticks until `done`, the folder's watch given real time between them.
    const auto tickUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            platform.Advance(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    fs::copy_file(std::string(RZ_FUZZ_REGRESSIONS) + "/fits/zero-tile-height.fits", folder / "zero-tile.fits");
    const std::string told = "zero-tile.fits could not be read: unsupported or damaged compressed FITS";
    EXPECT_TRUE(tickUntil([&] { return CollimationForm->lblReading->Caption() == told; }))
        << CollimationForm->lblReading->Caption();
    EXPECT_EQ(CollimationForm->Caption(), "Collimation: no frames");

    const rz::measure::Image good = CameraFrame(1.5, -2.0);
    ASSERT_TRUE(rz::test::WritePng16((folder / "good.png").string(), good));
    EXPECT_TRUE(tickUntil([&] { return CaptionPx(CollimationForm->Caption()) > 0; })) << CollimationForm->lblReading->Caption();
    EXPECT_NEAR(CaptionPx(CollimationForm->Caption()), 2.5, 0.1);
    EXPECT_EQ(CollimationForm->lblReading->Caption().rfind("newest frame: good.png", 0), 0u) << CollimationForm->lblReading->Caption();
    fs::remove_all(folder);
}

// The user's choice: each kind keeps what was typed for it; a folder or a camera is used once typed.
TEST_F(CameraWindow, TheSourceIsChosenTypedAndUsed) {
    CollimationForm->Show();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].indi.device, "Test Camera");

    CollimationForm->rgSource->SetItemIndex(1);
    EXPECT_EQ(CollimationForm->edAddress->Text(), "");
    EXPECT_EQ(opened.size(), 1u) << "no folder typed yet";
    platform.SetFocus(CollimationForm->edAddress->GetHandle());
    platform.Type("/srv/frames");
    platform.KeyDown('U', tk::ssAlt);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].kind, rz::sources::SourceKind::Folder);
    EXPECT_EQ(opened[1].folder, "/srv/frames");

    CollimationForm->rgSource->SetItemIndex(2);
    EXPECT_EQ(CollimationForm->edAddress->Text(), "127.0.0.1:7624/Test Camera");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].kind, rz::sources::SourceKind::Indi);

    // Exposures asked for, then a server typed wrongly: the window says how to type it.
    platform.KeyDown('X', tk::ssAlt);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[3].expose, 2.0);
    CollimationForm->edAddress->SetText(":7624");
    platform.KeyDown('U', tk::ssAlt);
    EXPECT_EQ(opened.size(), 4u);
    EXPECT_EQ(CollimationForm->lblReading->Caption(), "Type the INDI server as HOST, HOST:PORT or HOST:PORT/CAMERA.");
    platform.Advance(500);  // read, not overwritten at the next tick
    EXPECT_EQ(CollimationForm->lblReading->Caption(), "Type the INDI server as HOST, HOST:PORT or HOST:PORT/CAMERA.");
    CollimationForm->edAddress->SetText("127.0.0.1:7624/Test Camera");
    platform.KeyDown('U', tk::ssAlt);
    EXPECT_EQ(opened.size(), 5u);
    EXPECT_EQ(CollimationForm->lblReading->Caption(), camera.state.sentence);

    CollimationForm->rgSource->SetItemIndex(0);
    EXPECT_EQ(opened.size(), 5u) << "the screen is the window's own source";
    EXPECT_FALSE(CollimationForm->edAddress->Enabled());
}

// A camera's frame is not the screen under the circles: what is wrong with it is said of the frame,
// and the caption carries it in the tool's words.
TEST_F(CameraWindow, SaysWhatIsWrongWithACamerasFrameOfTheFrame) {
    rz::measure::Image blank = CameraFrame(0, 0), huge;
    const rz::measure::Image cut = [] {
        rz::test::DonutParams donut;
        donut.width = 300, donut.height = 200, donut.cx = 30, donut.cy = 100, donut.radius = 60;
        return rz::test::MakeDonut(donut);
    }();
    std::fill(blank.u16.begin(), blank.u16.end(), uint16_t(300));
    huge.width = 9000, huge.height = 8000, huge.sample = rz::measure::Sample::U16;  // 72 MP, refused unread
    const struct {
        const char* name;
        const rz::measure::Image& frame;
        const char *sentence, *caption;
    } cases[] = {
        {"no star", blank, "No star in the frame.", "Collimation: no star"},
        {"72 megapixels", huge, "The frame is too large to measure: over 67 megapixels.", "Collimation: image too large"},
        {"cut by the frame's edge", cut, "The star is cut by the frame's edge: bring it into the frame.",
         "Collimation: star cut by the frame edge"},
    };
    CollimationForm->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 2; ++i) {
            camera.pending = c.frame;
            platform.Advance(2000);
        }
        EXPECT_EQ(CollimationForm->lblResult->Caption(), c.sentence);
        EXPECT_EQ(CollimationForm->Caption(), c.caption);
        EXPECT_EQ(CollimationForm->lblScrew->Caption(), "");
    }
}

// The star lost while a turn is being learned: the guidance says why it waits, and goes on once the
// star is back.
TEST_F(CameraWindow, WithTheStarGoneTheGuidanceSaysSoNotHoldTheStarStill) {
    bool star = true;
    camera.streaming = [&] {
        rz::measure::Image frame = CameraFrame(1.5, -2.0);
        if (!star) std::fill(frame.u16.begin(), frame.u16.end(), uint16_t(300));
        return frame;
    };
    CollimationForm->Show();
    platform.Advance(500);
    platform.KeyDown('L', tk::ssAlt);
    platform.Advance(300);
    const std::string learning = CollimationForm->lblGuide->Caption();
    ASSERT_NE(learning, "");
    star = false;
    platform.Advance(2500);
    EXPECT_EQ(CollimationForm->lblGuide->Caption(), "No star in the frame. The guidance waits for the star.");
    EXPECT_EQ(CollimationForm->Caption(), "Collimation: no star");
    star = true;
    platform.Advance(2500);
    EXPECT_EQ(CollimationForm->lblGuide->Caption().find("No star"), std::string::npos)
        << CollimationForm->lblGuide->Caption();
    EXPECT_NE(CollimationForm->lblGuide->Caption(), "");
}

// The goal typed as the help says: a wrong one is said, and stays said until it is typed rightly.
TEST_F(CameraWindow, TheGoalEntryRefusesWhatIsNoNumberOfPixels) {
    CollimationForm->Show();
    platform.Advance(200);
    platform.Click(CollimationForm->edGoal->GetHandle(), {30, 10});
    platform.KeyDown(tk::Key::End);
    for (int i = 0; i < 3; ++i) platform.KeyDown(tk::Key::Back);
    const std::string refused = "Type the goal in px, above 0 and at most 10.";
    for (const char* typed : {"0.abc", "-1", "11", "0", "1e400"}) {
        SCOPED_TRACE(typed);
        CollimationForm->edGoal->SetText("");
        platform.Type(typed);
        EXPECT_EQ(CollimationForm->edGoal->Text(), typed);
        platform.Advance(300);
        EXPECT_EQ(CollimationForm->lblReading->Caption(), refused);
    }
    for (int i = 0; i < 5; ++i) platform.KeyDown(tk::Key::Back);
    platform.Type("0.3");
    platform.Advance(300);
    EXPECT_EQ(CollimationForm->lblReading->Caption(), camera.state.sentence);
}

// Every drawing call of the window and of its controls' own windows, as the platform paints them.
std::vector<tk::headless::PaintOp> PaintedOps(tk::headless::HeadlessPlatform& platform, const tk::TWinControl& window) {
    std::vector<tk::headless::PaintOp> ops = platform.Paint(window.GetHandle()).Ops;
    for (const tk::TControl* c : window.Controls())
        if (const auto* child = dynamic_cast<const tk::TWinControl*>(c); child && child->Visible()) {
            const std::vector<tk::headless::PaintOp> more = PaintedOps(platform, *child);
            ops.insert(ops.end(), more.begin(), more.end());
        }
    return ops;
}

// The colours a drawing call uses that are not a shade of red (a TColor is 0x00BBGGRR, a picture's
// pixel 0x00RRGGBB); parts drawn by a platform's theme count as not red.
int NotRed(const std::vector<tk::headless::PaintOp>& ops) {
    int count = 0;
    for (const tk::headless::PaintOp& op : ops) {
        const bool glyph = op.Kind == "Glyph";  // its colour is the key of what is left undrawn
        count += op.Kind == "Part" || (!glyph && (op.Color & 0xFFFF00)) || (op.Pen & 0xFFFF00) ||
                 ((op.Kind == "String" || op.Kind == "Text") && (op.Font.Color & 0xFFFF00)) ||
                 (op.Background && (*op.Background & 0xFFFF00));
        for (const uint32_t pixel : op.Picture.Pixels) count += (pixel & 0x00FFFF) != 0;
    }
    return count;
}

// Alt+N: the window red on black, its picture included, until it is unchecked, through hiding and
// showing again; and the instruction large and bold.
TEST_F(CameraWindow, TheNightViewIsRedOnBlackForTheSessionAndTheInstructionLargeAndBold) {
    camera.streaming = [] { return CameraFrame(1.5, -2.0); };
    CollimationForm->Show();
    platform.Advance(500);
    ASSERT_GT(NotRed(PaintedOps(platform, *CollimationForm)), 0) << "the day view is red already";
    EXPECT_FALSE(CollimationForm->lblGuide->Font().Bold) << "the advice before learning is plain";

    platform.KeyDown('N', tk::ssAlt);
    EXPECT_TRUE(CollimationForm->cbNight->Checked());
    EXPECT_TRUE(CollimationForm->NightView());
    platform.Advance(300);
    std::vector<tk::headless::PaintOp> night = PaintedOps(platform, *CollimationForm);
    EXPECT_EQ(NotRed(night), 0);
    // The faces are black, the text is red, the star's picture is there in red.
    const auto face = std::find_if(night.begin(), night.end(), [](const auto& op) { return op.Kind == "FillRect"; });
    ASSERT_NE(face, night.end());
    EXPECT_EQ(face->Color, tk::clBlack);
    const auto picture = std::find_if(night.begin(), night.end(), [](const auto& op) { return op.Kind == "Image"; });
    ASSERT_NE(picture, night.end());
    EXPECT_NE(std::count_if(picture->Picture.Pixels.begin(), picture->Picture.Pixels.end(),
                            [](uint32_t p) { return (p >> 16) > 128; }),
              0) << "the star's bright disc";
    EXPECT_NE(std::find_if(night.begin(), night.end(),
                           [](const auto& op) { return op.Kind == "String" && (op.Font.Color & 0xFF) > 128; }),
              night.end());

    platform.KeyDown('L', tk::ssAlt);
    platform.Advance(300);
    EXPECT_NE(CollimationForm->lblGuide->Caption(), "");
    EXPECT_TRUE(CollimationForm->lblGuide->Font().Bold);
    EXPECT_EQ(CollimationForm->lblGuide->Font().Height, TCollimationForm::kInstructionHeight);
    EXPECT_LT(TCollimationForm::kInstructionHeight, CollimationForm->Font().Height) << "larger than the window's text";

    CollimationForm->Close();
    CollimationForm->Show();
    platform.Advance(300);
    EXPECT_TRUE(CollimationForm->cbNight->Checked());
    EXPECT_EQ(NotRed(PaintedOps(platform, *CollimationForm)), 0);

    platform.KeyDown('N', tk::ssAlt);
    platform.Advance(300);
    EXPECT_FALSE(CollimationForm->NightView());
    EXPECT_GT(NotRed(PaintedOps(platform, *CollimationForm)), 0);
}

// The steady offset as coma in waves: from the frames' own optics (a FITS header), what is typed
// over them, and a line that asks for them where neither tells.
TEST_F(CameraWindow, TheComaInWavesFromTheFramesOpticsOrTheFields) {
    rz::measure::Image frame = CameraFrame(1.5, -2.0);
    frame.optics = {3.76, 5};
    const rz::measure::Result r = rz::measure::Measure(frame.View());
    ASSERT_TRUE(r.Found());
    auto sentence = [&](const rz::measure::Optics& optics) {
        return ComaSentence(rz::measure::ComaOf(r.offset.px, 0, r.inner.r / r.outer.r, optics));
    };
    CollimationForm->Show();
    EXPECT_EQ(CollimationForm->lblOptics->Caption(), "Pixel in µm, focal ratio");
    EXPECT_EQ(CollimationForm->lblComa->Caption(), "") << "no star yet";
    camera.streaming = [&] { return frame; };
    platform.Advance(500);
    EXPECT_EQ(CollimationForm->lblComa->Caption(), sentence({3.76, 5}));
    // 2.5 px, 3.76 um at f/5 and an obstruction of 0.35: 2.5 x 3.76 / (18 x 0.55 x 5) x 0.4094.
    EXPECT_EQ(CollimationForm->lblComa->Caption(), "Coma 0.078 waves RMS at 550 nm: beyond the diffraction limit (0.075).");

    platform.SetFocus(CollimationForm->edFRatio->GetHandle());
    platform.Type("10");
    platform.Advance(100);
    EXPECT_EQ(CollimationForm->lblComa->Caption(), sentence({3.76, 10}));
    EXPECT_NE(CollimationForm->lblComa->Caption().find("within the diffraction limit"), std::string::npos);

    frame.optics = {};
    CollimationForm->edFRatio->SetText("f/10");  // no number: as if empty
    platform.Advance(100);
    EXPECT_EQ(CollimationForm->lblComa->Caption(), "For the coma in waves, type the pixel size and the focal ratio under More.");
    CollimationForm->SetOptics("2.4", "8");
    platform.Advance(100);
    EXPECT_EQ(CollimationForm->lblComa->Caption(), sentence({2.4, 8}));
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

// The log's last line, by its header's names.
std::map<std::string, std::string> LastLogLine(const std::string& path) {
    std::ifstream file(path);
    std::string header, line, last;
    std::getline(file, header);
    while (std::getline(file, line)) last = line;
    auto fields = [](const std::string& text) {
        std::vector<std::string> out;
        std::string field;
        std::istringstream in(text);
        while (std::getline(in, field, ',')) out.push_back(field);
        return out;
    };
    std::map<std::string, std::string> named;
    const std::vector<std::string> names = fields(header), values = fields(last);
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) named[names[i]] = values[i];
    return named;
}

// The arrow from the star to its place as the picture shows it, in the frame's pixels: its length
// in the box over the box's pixels a frame pixel, which the disc's circle of known radius gives.
std::optional<rz::measure::Vec2> CameraWindow::PlaceArrow(double radius) {
    const tk::Rect box = CollimationForm->pbPicture->BoundsRect();
    std::optional<double> scale;
    std::optional<rz::measure::Vec2> arrow;
    for (const tk::headless::PaintOp& op : platform.Paint(CollimationForm->GetHandle()).Ops) {
        if (op.Kind == "Ellipse" && op.Pen == tk::ColorOfRgb(rz::measure::kDiscColour) && !scale)
            scale = (op.Box.Width() - 1) / 2.0 / radius;
        if (op.Kind == "Line" && op.Color == tk::ColorOfRgb(rz::measure::kPlaceColour) && !arrow && box.Contains(op.Points[0]))
            arrow = rz::measure::Vec2{double(op.Points[1].X - op.Points[0].X), double(op.Points[1].Y - op.Points[0].Y)};
    }
    if (!scale || !arrow) return std::nullopt;
    return rz::measure::Vec2{arrow->x / *scale, arrow->y / *scale};
}

// A whole guided session as a user has it: Alt+L, then each instruction done on the simulated
// telescope and Enter for Done, followed through the log, until the window says "Collimated".
TEST_F(CameraWindow, LearnsTheScrewsAndGuidesToCollimationThroughDoneAndTheLog) {
    rz::test::TelescopeParams params;
    params.base = {4, -3};
    params.cameraDeg = 37;
    params.mirrored = true;
    params.strength = {8, 5, 11};
    rz::test::SimulatedTelescope telescope(params);
    rz::test::SimulatedUser user(3);
    camera.streaming = [&] { return rz::test::MakeDonut(telescope.Frame()); };
    const std::string log = rz::test::TempPath("session.csv");
    CollimationForm->SetLog(log);
    CollimationForm->Show();
    EXPECT_EQ(CollimationForm->lblLog->Caption(), "Writing the log to " + log + ".");
    platform.SetFocus(CollimationForm->edGoal->GetHandle());
    platform.KeyDown('L', tk::ssAlt);

    int instructions = 0;
    std::string state;
    std::optional<rz::measure::Vec2> lastArrow;
    for (int tick = 0; tick < 1200 && state != "collimated"; ++tick) {
        platform.Advance(100);
        const auto last = LastLogLine(log);
        state = last.at("state");
        // The star to be brought back: along the arrow drawn from it, once for each arrow drawn.
        const auto toward = PlaceArrow(params.radius);
        if (toward && (!lastArrow || toward->x != lastArrow->x || toward->y != lastArrow->y)) {
            user.Act({CollimationForm->lblGuide->Caption(), {}, toward}, telescope);
            lastArrow = toward;
        }
        if (!CollimationForm->btnDone->Enabled()) continue;
        const rz::measure::Prompt prompt{CollimationForm->lblGuide->Caption(),
                                         {std::stoi(last.at("screw")), std::stod(last.at("turns"))}, std::nullopt};
        ASSERT_NE(prompt.turn.screw, 0) << prompt.text;
        EXPECT_LE(std::abs(prompt.turn.turns), 1.0);
        if (state == "guiding") {
            ++instructions;
            // The caption writes the turn as the instruction does: "..., screw 2: 1/8 turn anticlockwise".
            const std::string caption = CollimationForm->Caption(), screw = ", screw " + last.at("screw") + ": ";
            const size_t at = caption.find(screw);
            ASSERT_NE(at, std::string::npos) << caption;
            EXPECT_NE(prompt.text.find("Turn screw " + last.at("screw") + " by " + caption.substr(at + screw.size())),
                      std::string::npos)
                << caption << " | " << prompt.text;
        }
        if (user.Act(prompt, telescope)) platform.KeyDown(tk::Key::Return);
        EXPECT_FALSE(CollimationForm->btnDone->Enabled()) << "Done waits for the next instruction";
    }
    EXPECT_EQ(state, "collimated");
    EXPECT_EQ(CollimationForm->lblGuide->Caption().rfind("Collimated: ", 0), 0u) << CollimationForm->lblGuide->Caption();
    EXPECT_EQ(CollimationForm->lblGuide->Font().Color, tk::clGreen);
    EXPECT_GE(instructions, 1);
    EXPECT_LE(instructions, 8);
    const rz::measure::Vec2 truth = telescope.Offset();
    EXPECT_LT(std::hypot(truth.x, truth.y), 0.65);

    // Cancel keeps what was learned: Guide goes on with it, without learning again.
    EXPECT_FALSE(CollimationForm->btnGuide->Enabled());
    platform.KeyDown('C', tk::ssAlt);
    EXPECT_TRUE(CollimationForm->btnGuide->Enabled());
    platform.KeyDown('G', tk::ssAlt);
    EXPECT_FALSE(CollimationForm->btnGuide->Enabled());
    EXPECT_TRUE(CollimationForm->btnCancel->Enabled());
    std::remove(log.c_str());
}

}  // namespace
