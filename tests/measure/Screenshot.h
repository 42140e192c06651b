#pragma once
// Synthetic screenshots of a capture program, as a user hands them to the tool: a defocused star in
// the program's picture, bright menu and tool bars with text and icons, a side panel with lines of
// text and a histogram, a status bar, and the program's coloured circles drawn over the star. Grey
// as the tool reads a colour picture: the mean of red, green and blue.
#include <optional>
#include <utility>

#include "tests/measure/Donut.h"

namespace rz::test {

struct ScreenshotParams {
    double dx = 2.4, dy = -1.1;  // the star's offset: the truth to measure
    double radius = 80;          // px on the screen
    bool noise = true;           // the camera's photon noise under the program's stretch
    std::optional<std::pair<double, double>> secondStar;  // another star in the picture, its centre on the screen
    uint32_t seed = 1;
};

struct Screenshot {
    Frame frame;                // 8-bit grey, 1024 x 768
    double starX = 0, starY = 0;  // the star's disc centre on the screen
};

Screenshot MakeScreenshot(const ScreenshotParams& params);

}  // namespace rz::test
