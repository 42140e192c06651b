#pragma once
// The screen's grey frame as the window shows it: the measurement is told which pixels are our
// windows', the eye sees the scene filled in there.
#include <cstdint>
#include <vector>

#include "measure/Image.h"

// Made afresh ten times a second while the window is shown: its buffers are kept from reading to
// reading, so that one of the same size allocates nothing.
class GreyPicture {
public:
    // The 8-bit frame with its pixels marked as ours (one mark per pixel, or none) filled from their
    // nearest pixels beneath, across the shorter of the row and the column gap where one is narrow
    // (an outline's), else shown as the darkest of the scene, so that the user sees the star, not
    // our windows.
    void Show(const rz::measure::Image& grey, const std::vector<uint8_t>& ours);
    rz::measure::ImageView View() const { return {grey_.data(), width_, height_, rz::measure::Sample::U8}; }

    // The ends of the run of marked pixels each pixel lies in, along one direction: the index of
    // the unmarked pixel before the run and after it, -1 where the run reaches the picture's edge.
    struct Gap {
        int32_t before = -1, after = -1;
        bool Closed() const { return before >= 0 && after >= 0; }
        int32_t Length() const { return after - before; }
    };

private:
    int32_t width_ = 0, height_ = 0;
    std::vector<uint8_t> grey_;
    std::vector<Gap> across_, down_;
    std::vector<int32_t> from_;  // finding the gaps down the columns
    std::vector<uint8_t> open_;
};
