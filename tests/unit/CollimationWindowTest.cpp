// The Collimation window on the headless platform: a donut of known offset laid on the screen under
// the circles, read and measured as the window does ten times a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>

#include "DonutScreen.h"
#include "ProgramFixture.h"
#include "collimation/GreyPicture.h"
#include "collimation/Opening.h"
#include "collimation/ScreenSource.h"
#include "collimation/Steadiness.h"
#include "collimation/Texts.h"
#include "measure/Drawing.h"
#include "measure/Screw.h"
#include "tests/measure/Donut.h"

namespace {

// The offset in px a caption "Collimation: 1.4 px at 4 o'clock" gives, and its hour; -1 without.
std::pair<double, int> FromCaption(const std::string& caption) {
    double px = -1;
    int hour = -1;
    if (std::sscanf(caption.c_str(), "Collimation: %lf px at %d o'clock", &px, &hour) < 1) return {-1, -1};
    return {px, hour};
}

// F2 on the panel, as a user presses it.
void PressF2(Program& program) {
    program.platform.SetFocus(program.Of(Form2->Button1));
    program.platform.KeyDown(tk::Key::F2);
}

struct CollimationWindow : ::testing::Test {
    Program program{kScreenWidth, kScreenHeight};
    tk::headless::HeadlessPlatform& platform = program.platform;

    void PressF2() { ::PressF2(program); }
    void Show(const rz::test::DonutParams& donut) { platform.Screen = ScreenWithDonut(AreaRead(), donut); }
};

TEST_F(CollimationWindow, DoesNotExistAndReadsNothingUntilF2) {
    platform.Screen = ScreenWithDonut(AreaRead(), Truth(1.4, 0.9));
    const size_t timers = platform.ActiveTimers();
    const long windows = program.Count("CreateNativeWindow");
    platform.Advance(2000);
    EXPECT_EQ(CollimationForm, nullptr);
    EXPECT_EQ(platform.Reads, 0);
    EXPECT_EQ(platform.ActiveTimers(), timers);

    PressF2();
    ASSERT_NE(CollimationForm, nullptr);
    ASSERT_TRUE(CollimationForm->Visible());
    EXPECT_EQ(program.Count("CreateNativeWindow " + std::to_string(CollimationForm->GetHandle())), 1);
    EXPECT_GT(program.Count("CreateNativeWindow"), windows);
    EXPECT_EQ(platform.ActiveTimers(), timers + 1);
    platform.Advance(1000);
    EXPECT_EQ(platform.Reads, 11);  // one at once, then ten a second
    EXPECT_EQ(platform.Calls.back().substr(0, 18), "ReadScreenBeneath ");
    const tk::Rect area = AreaRead();
    EXPECT_NE(std::find(platform.Calls.begin(), platform.Calls.end(),
                        "ReadScreenBeneath " + std::to_string(area.Left) + "," + std::to_string(area.Top) + "," +
                            std::to_string(area.Width()) + "x" + std::to_string(area.Height())),
              platform.Calls.end());

    // F2 again hides it, and it reads nothing more; F2 once more shows the same window again.
    TCollimationForm* const made = CollimationForm;
    PressF2();
    EXPECT_FALSE(CollimationForm->Visible());
    const int reads = platform.Reads;
    platform.Advance(2000);
    EXPECT_EQ(platform.Reads, reads);
    EXPECT_EQ(platform.ActiveTimers(), timers);
    const long created = program.Count("CreateNativeWindow");
    PressF2();
    EXPECT_EQ(CollimationForm, made);
    EXPECT_TRUE(CollimationForm->Visible());
    EXPECT_EQ(program.Count("CreateNativeWindow"), created);
    EXPECT_EQ(platform.Reads, reads + 1);
}

TEST_F(CollimationWindow, CaptionScrewAndSteadinessGiveTheKnownOffset) {
    struct Case {
        double dx, dy;
        int hour;
    } cases[] = {{1.4, 0.9, 4}, {-2.5, -0.4, 9}, {0.3, -3.0, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        Show(Truth(c.dx, c.dy));
        if (!CollimationForm) PressF2();
        platform.Advance(2100);  // two seconds of readings of this picture alone
        const auto [px, hour] = FromCaption(CollimationForm->Caption());
        EXPECT_NEAR(px, std::hypot(c.dx, c.dy), 0.3) << CollimationForm->Caption();
        EXPECT_EQ(hour, c.hour);
        const rz::measure::Screw screw = rz::measure::ScrewFor(c.dx, c.dy, Form2->TrackBar1->Position());
        EXPECT_EQ(CollimationForm->lblScrew->Caption(), "Adjust screw " + std::to_string(screw.number) +
                                                            ": the shadow lies " +
                                                            (screw.toward ? "toward it." : "away from it."));
        EXPECT_EQ(CollimationForm->lblResult->Caption().rfind("Offset ", 0), 0u);
        // The same noiseless picture every time: one frame, whose own sigma is below 0.05 px.
        EXPECT_NE(CollimationForm->lblSteady->Caption().find("spread 0.0 px"), std::string::npos)
            << CollimationForm->lblSteady->Caption();
    }
}

TEST_F(CollimationWindow, ThePlotRisesWithTheOffsetAtItsRightEdge) {
    Show(Truth(0.8, 0.6));
    PressF2();
    platform.Advance(3000);
    Show(Truth(0.0, -3.2));
    platform.Advance(3000);
    const tk::Rect plot = CollimationForm->pbPlot->BoundsRect();
    std::vector<tk::Point> points;
    bool scale = false;
    for (const tk::headless::PaintOp& op : platform.Paint(CollimationForm->GetHandle()).Ops) {
        if (op.Kind == "Text" && op.Text == "4 px") scale = true;
        if (op.Kind == "Line" && plot.Contains(op.Points[0]) && plot.Contains(op.Points[1])) points.push_back(op.Points[1]);
    }
    EXPECT_TRUE(scale) << "the scale fits the largest offset, 3.2 px";
    ASSERT_GE(points.size(), 50u);
    // Six seconds of a minute: the line lies at the right tenth, first low, then high.
    EXPECT_GT(points.front().X, plot.Left + plot.Width() * 8 / 10);
    EXPECT_EQ(points.back().X, plot.Right - 2);
    EXPECT_LT(points.back().Y, points.front().Y - plot.Height() / 3);
}

// The picture is the result's drawing mapped into its box, as the tool's annotated frames are the
// drawing over the frame: the frame in the shared stretch's greys, the disc and the shadow where the
// drawing puts them, in its colours, and the arrow's shaft and head strokes.
TEST_F(CollimationWindow, ThePictureIsTheResultsDrawingMappedIntoItsBox) {
    Show(Truth(1.4, 0.9));
    PressF2();
    platform.Advance(300);
    // What the window reads and measures: the same screen every time.
    tk::ScreenPicture read;
    const tk::Handle overlay = Form1->GetHandle();
    platform.ReadScreenBeneath({&overlay, 1}, AreaRead(), read);
    rz::measure::Image greyPicture;
    GreyOf(read.Pixels, greyPicture);
    const std::vector<uint8_t>& grey = greyPicture.u8;
    const int32_t width = read.Pixels.Width, height = read.Pixels.Height;
    const rz::measure::ImageView frame{grey.data(), width, height, rz::measure::Sample::U8};
    const rz::measure::Result result = rz::measure::Measure(frame);
    ASSERT_TRUE(result.Found());
    const rz::measure::Drawing drawing = rz::measure::DrawingOf(result);
    const rz::measure::Levels levels = rz::measure::StretchLevels(frame);

    const tk::Rect box = CollimationForm->pbPicture->BoundsRect();
    const double scale = std::min(double(box.Width()) / width, double(box.Height()) / height);
    std::vector<tk::headless::PaintOp> images, circles, strokes;
    for (const tk::headless::PaintOp& op : platform.Paint(CollimationForm->GetHandle()).Ops) {
        if (op.Kind == "Image" && box.Contains({op.Box.Left, op.Box.Top})) images.push_back(op);
        if (op.Kind == "Ellipse" && box.Contains({op.Box.Left, op.Box.Top})) circles.push_back(op);
        if (op.Kind == "Line" && box.Contains(op.Points[0])) strokes.push_back(op);
    }
    ASSERT_EQ(images.size(), 1u);
    const tk::Bitmap& shown = images[0].Picture;
    for (auto [x, y] : {std::pair{0, 0}, {shown.Width / 2, shown.Height / 2}, {shown.Width / 3, shown.Height * 2 / 3}}) {
        const size_t source = size_t(int32_t(y / scale)) * size_t(width) + size_t(int32_t(x / scale));
        EXPECT_EQ(shown.At(x, y), levels.Grey(grey[source]) * 0x010101u) << x << "," << y;
    }

    // A picture point's place in the window: pixel centres scale about the image's corner.
    const auto near = [&](tk::Point at, rz::measure::ImagePoint p) {
        return std::abs(at.X - (images[0].Box.Left + (p.x + 0.5) * scale - 0.5)) <= 1 &&
               std::abs(at.Y - (images[0].Box.Top + (p.y + 0.5) * scale - 0.5)) <= 1;
    };
    ASSERT_EQ(circles.size(), drawing.circles.size());
    for (size_t i = 0; i < circles.size(); ++i) {
        SCOPED_TRACE("circle " + std::to_string(i));
        const tk::Rect& b = circles[i].Box;
        EXPECT_EQ(circles[i].Pen, tk::ColorOfRgb(drawing.circles[i].colour));
        EXPECT_TRUE(near({(b.Left + b.Right - 1) / 2, (b.Top + b.Bottom - 1) / 2}, drawing.circles[i].centre));
        EXPECT_NEAR((b.Width() - 1) / 2.0, drawing.circles[i].r * scale, 1);
    }
    EXPECT_EQ(circles[0].Pen, tk::clRed);
    EXPECT_EQ(circles[1].Pen, tk::clLime);
    ASSERT_EQ(strokes.size(), drawing.strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
        SCOPED_TRACE("stroke " + std::to_string(i));
        EXPECT_EQ(strokes[i].Color, tk::clYellow);
        EXPECT_TRUE(near(strokes[i].Points[0], drawing.strokes[i].from));
        EXPECT_TRUE(near(strokes[i].Points[1], drawing.strokes[i].to));
    }
}

TEST_F(CollimationWindow, TheScrewFollowsTheMarkersTurnedByTheTrackBar) {
    Show(Truth(0.0, -3.0));  // toward 12 o'clock
    Form2->TrackBar1->SetPosition(0);  // marker 1 at 12 o'clock
    PressF2();
    platform.Advance(300);
    EXPECT_EQ(CollimationForm->lblScrew->Caption(), "Adjust screw 1: the shadow lies toward it.");
    Form2->TrackBar1->SetPosition(60);  // marker 2 now at 6 o'clock
    platform.Advance(300);
    EXPECT_EQ(CollimationForm->lblScrew->Caption(), "Adjust screw 2: the shadow lies away from it.");
}

TEST_F(CollimationWindow, SaysWhyNoStarIsMeasured) {
    rz::test::DonutParams noShadow = Truth(0, 0), cut = Truth(1, 1);
    noShadow.obstruction = 0;
    noShadow.photonNoise = true;
    cut.cx = -100;  // the disc's radius is 70 in an area 234 wide
    struct Case {
        const char* name;
        std::optional<rz::test::DonutParams> donut;
        const char *sentence, *caption;
    } cases[] = {
        {"blank screen", std::nullopt, "No star under the circles.", "Collimation: no star"},
        {"no shadow", noShadow, "No shadow: the star is too close to focus.", "Collimation: no shadow"},
        {"cut by the edge", cut, "The star is cut by the edge of what is read: lay the circles on it.",
         "Collimation: star cut by the frame edge"},
    };
    PressF2();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.Screen = c.donut ? ScreenWithDonut(AreaRead(), *c.donut)
                                  : tk::Bitmap{kScreenWidth, kScreenHeight,
                                               std::vector<uint32_t>(size_t(kScreenWidth) * kScreenHeight, 0x141414)};
        platform.Advance(2100);
        EXPECT_EQ(CollimationForm->Caption(), c.caption);
        EXPECT_EQ(CollimationForm->lblResult->Caption(), c.sentence);
        EXPECT_EQ(CollimationForm->lblScrew->Caption(), "");
        EXPECT_EQ(CollimationForm->lblSteady->Caption(), "");
    }
}

TEST_F(CollimationWindow, UnderWaylandSaysTheScreenCannotBeRead) {
    Show(Truth(1.4, 0.9));
    platform.ScreenHow = tk::ScreenReading::Unreadable;
    PressF2();
    platform.Advance(500);
    EXPECT_EQ(CollimationForm->Caption(), "Collimation: no frames");
    EXPECT_EQ(CollimationForm->lblReading->Caption(),
              "The screen cannot be read under Wayland; reruzere-measure measures saved frames.");
    EXPECT_EQ(CollimationForm->lblResult->Caption(), "");
    const tk::headless::RecordingSurface paint = platform.Paint(CollimationForm->GetHandle());
    for (const tk::headless::PaintOp& op : paint.Ops) EXPECT_NE(op.Kind, "Image");
}

// The outer circle's outline lying right on the disc's edge, as 1-pixel parts of the screen.
std::vector<tk::headless::HeadlessPlatform::Shown> OutlineOnTheDisc(const tk::Rect& area) {
    const double cx = area.Left + area.Width() / 2.0 - 0.3, cy = area.Top + area.Height() / 2.0 + 0.2,
                 r = area.Width() * 0.3;
    std::vector<tk::headless::HeadlessPlatform::Shown> outline;
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x)
            if (std::abs(std::hypot(x - cx, y - cy) - r) < 1.5) outline.push_back({{x, y, x + 1, y + 1}, 0xFF0000});
    return outline;
}

// Where the overlay's own pixels could not be left out, they are marked, and measured around: a
// bright outline lying right on the disc's edge then changes nothing.
TEST_F(CollimationWindow, ReadingThroughTheCirclesMeasuresAroundTheirPixels) {
    Show(Truth(1.4, 0.9));
    platform.Shows[program.Overlay()] = OutlineOnTheDisc(AreaRead());
    platform.ScreenHow = tk::ScreenReading::ThroughWindow;
    PressF2();
    platform.Advance(300);
    EXPECT_EQ(CollimationForm->lblReading->Caption(), "Reading through the circles.");
    EXPECT_NEAR(FromCaption(CollimationForm->Caption()).first, std::hypot(1.4, 0.9), 0.3) << CollimationForm->Caption();
}

// The program as it starts: the panel stands right of the circles' centre, over part of the area
// read. Whether the platform reads beneath it or marks its pixels, the star is measured, and the
// picture shown does not show the panel: nowhere brighter than the same scene without it, and the
// same beside it.
TEST_F(CollimationWindow, ThePanelWhereItOpensIsLeftOutOfWhatIsMeasuredAndShown) {
    const tk::Rect panel = Form2->BoundsRect(), area = AreaRead();
    ASSERT_FALSE(panel.Intersect(area).IsEmpty()) << "the panel opens clear of the area read";
    auto shown = [&] {
        for (const tk::headless::PaintOp& op : platform.Paint(CollimationForm->GetHandle()).Ops)
            if (op.Kind == "Image") return op.Picture;
        return tk::Bitmap{};
    };
    for (const tk::ScreenReading how : {tk::ScreenReading::Beneath, tk::ScreenReading::ThroughWindow}) {
        SCOPED_TRACE(how == tk::ScreenReading::Beneath ? "read beneath" : "read through");
        platform.ScreenHow = how;
        platform.Shows[program.Panel()] = {{panel, 0xF0F0F0}};
        Show(Truth(1.4, 0.9));
        PressF2();
        platform.Advance(2100);
        const auto [px, hour] = FromCaption(CollimationForm->Caption());
        EXPECT_NEAR(px, std::hypot(1.4, 0.9), 0.3) << CollimationForm->lblResult->Caption();
        EXPECT_EQ(hour, 4);
        const tk::Bitmap withPanel = shown();
        platform.Shows.clear();
        platform.Advance(200);
        const tk::Bitmap withoutPanel = shown();
        ASSERT_EQ(withPanel.Pixels.size(), withoutPanel.Pixels.size());
        ASSERT_FALSE(withPanel.Pixels.empty());
        const double scale = double(withPanel.Width) / area.Width();
        const tk::Rect covered = panel.Intersect(area).Offset(-area.Left, -area.Top);
        const tk::Rect under{int32_t(covered.Left * scale) - 1, int32_t(covered.Top * scale) - 1,
                             int32_t(covered.Right * scale) + 1, int32_t(covered.Bottom * scale) + 1};
        int brighter = 0, changedBeside = 0;
        for (int32_t y = 0; y < withPanel.Height; ++y)
            for (int32_t x = 0; x < withPanel.Width; ++x) {
                const int with = int(withPanel.At(x, y) & 0xFF), without = int(withoutPanel.At(x, y) & 0xFF);
                brighter += with > without + 48;
                changedBeside += !under.Contains({x, y}) && std::abs(with - without) > 48;
            }
        EXPECT_EQ(brighter, 0) << "the panel's face in the picture shown";
        EXPECT_EQ(changedBeside, 0);
        PressF2();
    }
}

TEST_F(CollimationWindow, SaysWhichOfOurWindowsCoversTheStar) {
    struct Case {
        const char* name;
        tk::Handle (*window)(const Program&);
        const char* sentence;
    } cases[] = {
        {"the panel", [](const Program& p) { return p.Panel(); }, "The Control Panel covers the star: move it aside."},
        {"this window", [](const Program&) { return CollimationForm->GetHandle(); },
         "The Collimation window covers the star: move it aside."},
    };
    platform.ScreenHow = tk::ScreenReading::ThroughWindow;
    Show(Truth(1.4, 0.9));
    const tk::Rect area = AreaRead();
    // Over the star's middle and most of its edges.
    const tk::Rect over{area.Left + area.Width() / 6, area.Top + area.Height() / 6, area.Right - area.Width() / 6,
                        area.Bottom - area.Height() / 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.Shows.clear();
        platform.Shows[c.window(program)] = {{over, 0xF0F0F0}};
        PressF2();
        platform.Advance(2100);
        EXPECT_EQ(CollimationForm->Caption(), "Collimation: star covered");
        EXPECT_EQ(CollimationForm->lblResult->Caption(), c.sentence);
        // Moved aside, it measures again.
        platform.Shows.clear();
        platform.Advance(2100);
        EXPECT_NEAR(FromCaption(CollimationForm->Caption()).first, std::hypot(1.4, 0.9), 0.3);
        PressF2();
    }
}

TEST(GreyPicture, FillsAnOutlinesNarrowGapAndShowsAWindowsWideOneAsTheDarkestOnlyWhenAsked) {
    // A horizontal ramp (10 to 170) with a marked stripe down its middle: three pixels wide it is
    // filled along the rows; twelve wide, as a window would be, it is not smeared from its edges.
    struct Case {
        int32_t from, to;  // the stripe's columns
        bool filled;
    } cases[] = {{3, 5, true}, {2, 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to - c.from + 1) + " wide");
        constexpr int32_t w = 17, h = 4;
        tk::ScreenPicture picture{tk::ScreenReading::ThroughWindow, {w, h, {}}, std::vector<uint8_t>(w * h)};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t v = uint32_t(10 + x * 10);
                picture.Pixels.Pixels.push_back((v << 16) | (v << 8) | v);
                if (x >= c.from && x <= c.to) {
                    picture.Pixels.Pixels.back() = 0x00FF00;
                    picture.Ours[size_t(y) * w + size_t(x)] = 2;
                }
            }
        rz::measure::Image read;
        GreyOf(picture.Pixels, read);
        // What the measurement reads: the marked pixels as they were, for the mask to leave out.
        EXPECT_EQ(read.u8[size_t(c.from)], 149);
        GreyPicture grey;
        grey.Show(read, picture.Ours);
        const uint8_t* shown = static_cast<const uint8_t*>(grey.View().data);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = c.from; x <= c.to; ++x)
                EXPECT_EQ(shown[size_t(y) * w + size_t(x)], c.filled ? 10 + x * 10 : 10) << x << "," << y;
    }
}

// Each marked pixel filled as the rule reads, found by walking its row and its column: across the
// shorter narrow gap, else the darkest unmarked pixel.
std::vector<uint8_t> FilledByWalking(const std::vector<uint8_t>& grey, const std::vector<uint8_t>& ours, int32_t w, int32_t h) {
    uint8_t darkest = 255;
    for (size_t i = 0; i < grey.size(); ++i)
        if (!ours[i]) darkest = std::min(darkest, grey[i]);
    std::vector<uint8_t> out = grey;
    auto marked = [&](int32_t x, int32_t y) { return ours[size_t(y) * size_t(w) + size_t(x)] != 0; };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!marked(x, y)) continue;
            int32_t left = x, right = x, up = y, down = y;
            while (left >= 0 && marked(left, y)) --left;
            while (right < w && marked(right, y)) ++right;
            while (up >= 0 && marked(x, up)) --up;
            while (down < h && marked(x, down)) ++down;
            const bool across = left >= 0 && right < w && right - left <= 8, along = up >= 0 && down < h && down - up <= 8;
            auto between = [](uint8_t a, uint8_t b, int32_t at, int32_t n) { return uint8_t((a * (n - at) + b * at + n / 2) / n); };
            uint8_t& v = out[size_t(y) * size_t(w) + size_t(x)];
            if (across && (!along || right - left <= down - up))
                v = between(grey[size_t(y) * size_t(w) + size_t(left)], grey[size_t(y) * size_t(w) + size_t(right)], x - left, right - left);
            else if (along)
                v = between(grey[size_t(up) * size_t(w) + size_t(x)], grey[size_t(down) * size_t(w) + size_t(x)], y - up, down - up);
            else
                v = darkest;
        }
    return out;
}

TEST(GreyPicture, FillsEveryMarkedPixelAsWalkingItsRowAndColumnWould) {
    std::mt19937 random(5);
    GreyPicture picture;  // kept from frame to frame, as the window keeps it
    for (int round = 0; round < 20; ++round) {
        const int32_t w = 13 + round, h = 9 + 2 * round;
        rz::measure::Image grey;
        grey.width = w, grey.height = h;
        std::vector<uint8_t> ours(size_t(w) * size_t(h));
        for (size_t i = 0; i < ours.size(); ++i) grey.u8.push_back(uint8_t(random() % 256));
        // Strokes across and down of a few pixels' width, and blocks of a window's size.
        for (int stroke = 0; stroke < 6; ++stroke) {
            const int32_t x = int32_t(random() % uint32_t(w)), y = int32_t(random() % uint32_t(h));
            const int32_t across = 1 + int32_t(random() % (stroke % 3 == 2 ? 12 : 3)), down = 1 + int32_t(random() % 12);
            for (int32_t v = y; v < std::min(h, y + (stroke % 2 ? down : across)); ++v)
                for (int32_t u = x; u < std::min(w, x + (stroke % 2 ? across : down)); ++u) ours[size_t(v) * size_t(w) + size_t(u)] = 1;
        }
        picture.Show(grey, ours);
        const auto* shown = static_cast<const uint8_t*>(picture.View().data);
        EXPECT_EQ(std::vector<uint8_t>(shown, shown + ours.size()), FilledByWalking(grey.u8, ours, w, h)) << round;
    }
}

TEST(Steadiness, MedianAndSpreadOfTheLastTwoSeconds) {
    Steadiness steadiness;
    auto found = [](double dx, double dy) {
        rz::measure::Result r;
        r.reason = rz::measure::Reason::None;
        r.offset.dx = dx;
        r.offset.dy = dy;
        r.outer.r = 50;
        return r;
    };
    // Readings eight a second (times a binary fraction holds exactly), each with the window's tick.
    double time = 0;
    auto add = [&](const rz::measure::Result& r) {
        steadiness.Add(time += 0.125, r);
        steadiness.Tick();
    };
    // Old readings far off, then two seconds around (2, 0): only the last two seconds count.
    for (int i = 0; i < 30; ++i) add(found(9, 9));
    for (int i = 0; i < 16; ++i) add(found(2 + (i % 2 ? 0.5 : -0.5), 0));
    SteadyOffset s = steadiness.Recent();
    ASSERT_TRUE(s.Found());
    EXPECT_NEAR(s.dx, 2, 1e-9);
    EXPECT_NEAR(s.px, 2, 1e-9);
    EXPECT_NEAR(s.percent, 4, 1e-9);
    // How far the median of sixteen scatters, from readings 0.5 px from it (1.1774 sigma).
    EXPECT_NEAR(s.spread, std::sqrt(3.14159265358979) * (0.5 / 1.1774100225154747) / 4, 1e-6);

    // A fringe fit that holds on ten frames of sixteen: the threshold's six readings, short, are left
    // out of the median (taken of them all, it would be 2.8); holding on six, those six are.
    auto fitted = [&](double dx) {
        rz::measure::Result r = found(dx, 0);
        r.fitted = true;
        return r;
    };
    for (int i = 0; i < 16; ++i) add(i < 6 ? found(2.5, 0) : fitted(i % 2 ? 2.8 : 3.2));
    s = steadiness.Recent();
    EXPECT_NEAR(s.dx, 3, 1e-9);
    EXPECT_EQ(s.frames, 10u);
    for (int i = 0; i < 16; ++i) add(i < 6 ? fitted(3.2) : found(i % 2 ? 2.2 : 2.6, 0));
    EXPECT_NEAR(steadiness.Recent().dx, 2.4, 1e-9);

    // A star lost in most of the last two seconds: the latest reason, and a gap in the plot.
    rz::measure::Result lost;
    lost.reason = rz::measure::Reason::CutByEdge;
    for (int i = 0; i < 11; ++i) add(lost);
    s = steadiness.Recent();
    EXPECT_FALSE(s.Found());
    EXPECT_EQ(s.reason, rz::measure::Reason::CutByEdge);
    EXPECT_FALSE(steadiness.Minute().back().has_value());
    EXPECT_TRUE(steadiness.Minute()[49].has_value());

    // A camera's frames, one every three seconds: each stands alone, and the plot keeps its pace.
    steadiness.Add(time += 3, found(1, 0));
    for (int i = 0; i < 30; ++i) steadiness.Tick();
    EXPECT_NEAR(steadiness.Recent().px, 1, 1e-9);
    EXPECT_EQ(steadiness.Minute().size(), 119u);

    // The plot keeps one minute.
    for (int i = 0; i < 700; ++i) add(found(1, 0));
    EXPECT_EQ(steadiness.Minute().size(), kMinuteReadings);
}

TEST(CollimationStart, MeasureOptionOpensTheWindowAtStart) {
    EXPECT_TRUE(ParseOptions({"--measure"}).Measure);
    EXPECT_FALSE(ParseOptions({}).Measure);
    EXPECT_FALSE(ParseOptions({"--other"}).Measure);
    Program program(kScreenWidth, kScreenHeight, {}, ParseOptions({"--measure"}));
    ASSERT_NE(CollimationForm, nullptr);
    EXPECT_TRUE(CollimationForm->Visible());
    program.platform.Advance(200);
    EXPECT_EQ(program.platform.Reads, 3);
}

TEST(CollimationStart, SourceExposureAndLogFromTheCommandLine) {
    using rz::sources::SourceKind;
    struct Row {
        std::vector<std::string> args;
        std::optional<SourceKind> kind;
        std::optional<double> expose;
        bool problem;
    } rows[] = {
        {{"--measure"}, std::nullopt, std::nullopt, false},
        {{"--source", "/srv/frames"}, SourceKind::Folder, std::nullopt, false},
        {{"--source", "indi://pi.local:7625/CCD Simulator", "--expose", "2.5"}, SourceKind::Indi, 2.5, false},
        {{"--expose", "2", "--source", "indi://pi.local"}, SourceKind::Indi, 2.0, false},
        {{"--source", "indi://:7624"}, SourceKind::Indi, std::nullopt, true},
        {{"--source", "indi://pi.local", "--expose", "0"}, SourceKind::Indi, std::nullopt, true},
        {{"--source", "indi://pi.local", "--expose", "2s"}, SourceKind::Indi, std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.size() > 1 ? row.args[1] : row.args[0]);
        const CollimationOptions options = ParseCollimationOptions(row.args);
        ASSERT_EQ(options.Source.has_value(), row.kind.has_value());
        if (row.kind) {
            EXPECT_EQ(options.Source->kind, *row.kind);
            EXPECT_EQ(options.Source->expose, row.expose);
        }
        EXPECT_EQ(!options.Problem.empty(), row.problem) << options.Problem;
    }
    EXPECT_EQ(ParseCollimationOptions({"--log", "session.csv"}).Log, "session.csv");
}

// The optics as typed into the window's fields, whatever they are: the window judges them there.
TEST(CollimationStart, PixelAndFocalRatioFromTheCommandLineFillTheFields) {
    Program program(kScreenWidth, kScreenHeight, {}, ParseOptions({"--measure", "--pixel-um", "2.4", "--f-ratio", "f/8"}));
    ASSERT_NE(CollimationForm, nullptr);
    EXPECT_EQ(CollimationForm->edPixel->Text(), "2.4");
    EXPECT_EQ(CollimationForm->edFRatio->Text(), "f/8");
    EXPECT_EQ(CollimationForm->Width(), TCollimationForm::kWideWidth) << "the fields are shown";
    EXPECT_EQ(ParseCollimationOptions({"--f-ratio"}).FRatio, "");
}

// A source given wrongly: the window says so in place of frames, and reads no screen.
TEST(CollimationStart, ASourceGivenWronglyIsSaidInTheWindow) {
    Program program(kScreenWidth, kScreenHeight, {}, ParseOptions({"--measure", "--source", "indi://pi.local:0"}));
    ASSERT_NE(CollimationForm, nullptr);
    program.platform.Advance(300);
    EXPECT_EQ(program.platform.Reads, 0);
    EXPECT_EQ(CollimationForm->lblReading->Caption(),
              "indi://pi.local:0 is no source: give a folder or indi://HOST[:PORT][/DEVICE].");
    EXPECT_EQ(CollimationForm->Width(), TCollimationForm::kWideWidth) << "the source's controls are shown";
}

TEST(CollimationStart, ThePanelsSystemMenuCarriesTheCommand) {
    Program program(kScreenWidth, kScreenHeight);
    const auto& commands = program.platform.MenuCommands[program.Panel()];
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].second, "Measure collimation\tF2");
    EXPECT_EQ(CollimationForm, nullptr);
    program.platform.ChooseCommand(program.Panel(), commands[0].first);
    ASSERT_NE(CollimationForm, nullptr);
    EXPECT_TRUE(CollimationForm->Visible());
    program.platform.ChooseCommand(program.Panel(), commands[0].first);
    EXPECT_FALSE(CollimationForm->Visible());
    // Only the panel has it.
    EXPECT_EQ(program.platform.MenuCommands.count(program.Overlay()), 0u);
}

TEST(CollimationStart, PlacedBesideThePanelOnTheScreen) {
    // On a screen too small for all three, it stays at the screen's corner rather than off it.
    for (auto [width, height, room] : {std::tuple{1024, 768, true}, {1920, 1080, true}, {800, 600, true}, {640, 480, false}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Program program(width, height);
        PressF2(program);
        const tk::Rect window = CollimationForm->BoundsRect(), panel = Form2->BoundsRect();
        EXPECT_GE(window.Left, 0);
        EXPECT_GE(window.Top, 0);
        if (!room) continue;
        EXPECT_LE(window.Right, width);
        EXPECT_LE(window.Bottom, height);
        EXPECT_TRUE(window.Intersect(panel).IsEmpty()) << "over the panel";
        EXPECT_TRUE(window.Intersect(AreaRead()).IsEmpty()) << "over the star it reads";
    }
}

// More >> from the start-up layout, by its key and by a click: the wide window keeps off the area
// read and the panel where the screen has room, else off the circles, and says what it covers. Where
// the platform cannot read beneath our windows, their pixels are missing: the star is still measured
// wherever the window keeps off the circles.
TEST(CollimationStart, MoreWidensAwayFromTheCirclesOrSaysTheScreenIsTooSmall) {
    const struct {
        int32_t width, height;
        Placing placing;
    } screens[] = {{1920, 1080, Placing::Clear}, {1280, 1024, Placing::BesideCircles}, {1024, 768, Placing::Over}};
    for (const auto& screen : screens)
        for (const bool click : {false, true}) {
            SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + (click ? ", a click" : ", Alt+M"));
            Program program(screen.width, screen.height);
            tk::headless::HeadlessPlatform& platform = program.platform;
            platform.ScreenHow = tk::ScreenReading::ThroughWindow;
            const tk::Rect area = AreaRead(), panel = Form2->BoundsRect();
            const tk::Rect circles = {area.Left + area.Width() / 6, area.Top + area.Height() / 6,
                                      area.Right - area.Width() / 6, area.Bottom - area.Height() / 6};
            platform.Screen = ScreenWithDonut(area, Truth(1.4, 0.9));
            platform.Shows[program.Panel()] = {{panel, 0xF0F0F0}};
            PressF2(program);
            const tk::Rect narrow = CollimationForm->BoundsRect();
            if (click) platform.Click(CollimationForm->btnMore->GetHandle(), {10, 10});
            else platform.KeyDown('M', tk::ssAlt);
            const tk::Rect wide = CollimationForm->BoundsRect();
            ASSERT_EQ(wide.Width(), TCollimationForm::kWideWidth);
            platform.Shows[CollimationForm->GetHandle()] = {{wide, 0xF0F0F0}};
            platform.Advance(2100);
            EXPECT_GE(wide.Left, 0);
            EXPECT_GE(wide.Top, 0);
            EXPECT_LE(wide.Right, screen.width);
            const std::string said = CollimationForm->lblReading->Caption();
            if (screen.placing == Placing::Over) {
                EXPECT_EQ(said, "The screen is too small for this window beside the circles and the Control Panel: it "
                                "covers them. << Less narrows it again.");
                // Less: the window as it was, and nothing more to say.
                platform.KeyDown('S', tk::ssAlt);
                EXPECT_EQ(CollimationForm->BoundsRect(), narrow);
                platform.Shows[CollimationForm->GetHandle()] = {{narrow, 0xF0F0F0}};
                platform.Advance(2100);
                EXPECT_EQ(CollimationForm->lblReading->Caption(), "Reading through the circles.");
                EXPECT_NEAR(FromCaption(CollimationForm->Caption()).first, std::hypot(1.4, 0.9), 0.3);
                continue;
            }
            EXPECT_TRUE(wide.Intersect(panel).IsEmpty()) << "over the panel";
            EXPECT_TRUE(wide.Intersect(circles).IsEmpty()) << "over the circles";
            EXPECT_EQ(wide.Intersect(area).IsEmpty(), screen.placing == Placing::Clear);
            EXPECT_EQ(said, screen.placing == Placing::Clear ? "Reading through the circles."
                                                             : "The screen is too small for this window beside the "
                                                               "circles: it covers part of the area read around them.");
            EXPECT_NEAR(FromCaption(CollimationForm->Caption()).first, std::hypot(1.4, 0.9), 0.3)
                << CollimationForm->lblResult->Caption();
        }
}

}  // namespace
