#include "tests/measure/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace rz::test {
namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;
// The program's picture of the sky: right of the side panel, between the bars.
constexpr int32_t kPictureX = 200, kPictureY = 54, kPictureW = 824, kPictureH = 686;

// Grey levels as the mean of red, green and blue.
constexpr uint8_t kWindow = 64, kBar = 228, kIcon = 150, kText = 30, kPanel = 48, kPanelText = 214, kRed = 85, kGreen = 85;

struct Canvas {
    Frame& f;
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t v) {
        for (int32_t y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
            std::fill(&f.u8[size_t(y) * kWidth + size_t(std::max(0, x0))], &f.u8[size_t(y) * kWidth + size_t(std::min(kWidth, x1))], v);
    }
    // A line of text: letters of 5 to 8 px, words of 2 to 8 letters.
    void Text(int32_t x, int32_t y, int32_t width, int32_t size, uint8_t v, std::mt19937& random) {
        const int32_t end = x + width;
        while (x < end) {
            const int32_t letters = std::uniform_int_distribution<int32_t>(2, 8)(random);
            for (int32_t i = 0; i < letters && x < end; ++i) {
                const int32_t w = std::uniform_int_distribution<int32_t>(4, 7)(random);
                Fill(x, y + (i % 3 == 0 ? 0 : size / 4), x + w - 1, y + size, v);
                x += w + 1;
            }
            x += size;
        }
    }
    void Ring(double cx, double cy, double r, uint8_t v) {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (std::abs(std::hypot(x - cx, y - cy) - r) < 0.5) f.u8[size_t(y) * kWidth + size_t(x)] = v;
    }
};

}  // namespace

Screenshot MakeScreenshot(const ScreenshotParams& p) {
    Screenshot shot;
    Frame& f = shot.frame;
    f.width = kWidth, f.height = kHeight, f.sample = measure::Sample::U8;
    f.u8.assign(size_t(kWidth) * kHeight, kWindow);
    Canvas c{f};
    std::mt19937 random(p.seed);

    // The star as the camera saw it, stretched by the program from its sky to its brightest.
    DonutParams s;
    s.width = kPictureW, s.height = kPictureH, s.radius = p.radius, s.dx = p.dx, s.dy = p.dy;
    s.cx = kPictureW * 0.55 + 0.3, s.cy = kPictureH * 0.5 - 0.2, s.seed = p.seed;
    if (p.noise) s.photonNoise = true, s.peak = 300, s.background = 30;
    if (p.secondStar) s.secondStar = std::pair{p.secondStar->first - kPictureX, p.secondStar->second - kPictureY};
    const Frame sky = MakeDonut(s);
    const double low = s.background, high = s.background + 1.1 * s.peak;
    for (int32_t y = 0; y < kPictureH; ++y)
        for (int32_t x = 0; x < kPictureW; ++x)
            f.u8[size_t(y + kPictureY) * kWidth + size_t(x + kPictureX)] =
                uint8_t(std::lround(255 * std::clamp((sky.At(x, y) - low) / (high - low), 0.0, 1.0)));
    shot.starX = s.cx + kPictureX, shot.starY = s.cy + kPictureY;

    // The program's reticle over the star: one circle through the ring, one in the sky around it.
    c.Ring(shot.starX, shot.starY, 0.7 * p.radius, kRed);
    c.Ring(shot.starX, shot.starY, 1.5 * p.radius, kGreen);

    // Menu bar, tool bar with icons, status bar.
    c.Fill(0, 0, kWidth, 22, kBar);
    c.Text(8, 6, 400, 10, kText, random);
    c.Fill(0, 22, kWidth, 54, kBar - 20);
    for (int32_t x = 8; x < 700; x += 30) c.Fill(x, 28, x + 22, 50, x % 60 ? kIcon : 250);
    c.Fill(0, 740, kWidth, kHeight, kBar);
    c.Text(8, 748, 600, 10, kText, random);
    // Side panel: settings as lines of text, and the histogram of the picture.
    c.Fill(0, 54, kPictureX, 740, kPanel);
    for (int32_t y = 70; y < 520; y += 18) c.Text(10, y, 170, 10, kPanelText, random);
    c.Fill(10, 560, 190, 720, 0);
    for (int32_t x = 12; x < 188; ++x) {
        const double peak = std::exp(-std::pow((x - 40) / 12.0, 2)) + 0.15 * std::exp(-std::pow((x - 150) / 20.0, 2));
        c.Fill(x, 718 - int32_t(150 * peak), x + 1, 718, 235);
    }
    return shot;
}

}  // namespace rz::test
