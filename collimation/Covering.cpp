#include "Covering.h"

#include <array>
#include <cstddef>

OurWindow CoveringWindow(const std::vector<uint8_t>& ours, bool covered) {
    std::array<size_t, 4> count{};
    for (const uint8_t owner : ours)
        if (owner < count.size()) ++count[owner];
    // The circles' thin outlines never hide a star; their pixels are measured around.
    const OurWindow most = count[size_t(OurWindow::Panel)] >= count[size_t(OurWindow::Collimation)]
                               ? OurWindow::Panel
                               : OurWindow::Collimation;
    const size_t pixels = count[size_t(most)];
    if (pixels == 0) return OurWindow::None;
    return covered || pixels * 4 >= ours.size() ? most : OurWindow::None;
}
