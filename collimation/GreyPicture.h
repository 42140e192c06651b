#pragma once
// The screen's picture as the grey frame the measurement reads, and as the window shows it.
#include <cstdint>
#include <vector>

#include "toolkit/Platform.h"

// Made afresh ten times a second while the window is shown: its buffers are kept from reading to
// reading, so that one of the same size allocates nothing.
class GreyPicture {
public:
    // Each pixel's luminance (8 bits, row after row). Pixels of our windows keep whatever was read
    // there: the measurement is told they are missing, never given values for them.
    void Read(const tk::ScreenPicture& picture);
    // For the picture shown: pixels marked as ours filled from their nearest pixels beneath, across
    // the shorter of the row and the column gap where one is narrow (an outline's), else shown as
    // the darkest of the scene, so that the user sees the star, not our windows.
    void FillOurs(const std::vector<uint8_t>& ours);
    const std::vector<uint8_t>& Grey() const { return grey_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // The ends of the run of marked pixels each pixel lies in, along one direction: the index of
    // the unmarked pixel before the run and after it, -1 where the run reaches the picture's edge.
    struct Gap {
        int32_t before = -1, after = -1;
        bool Closed() const { return before >= 0 && after >= 0; }
        int32_t Length() const { return after - before; }
    };

private:
    int32_t width_ = 0, height_ = 0;
    std::vector<uint8_t> grey_, beneath_;
    std::vector<Gap> across_, down_;
};
