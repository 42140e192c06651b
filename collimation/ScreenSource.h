#pragma once
// The screen beneath the circles as a frame source: what lies under the outer circle, with a quarter
// of its size around it, read without our own windows, as grey.
#include <array>
#include <functional>

#include "sources/FrameSource.h"
#include "toolkit/Platform.h"

// Each pixel's luminance, 8 bits, into `grey` (whose buffer is reused).
void GreyOf(const tk::Bitmap& pixels, rz::measure::Image& grey);

class ScreenSource : public rz::sources::FrameSource {
public:
    // `area`: the screen to read, asked afresh at every read (the circles move); `ours`: our windows
    // in the order of OurWindow, whose pixels are marked as missing in each frame.
    ScreenSource(std::function<tk::Rect()> area, std::array<tk::Handle, 3> ours);
    // A new frame at every call: the screen is read there and then.
    bool Take(rz::sources::Frame& frame, std::chrono::milliseconds wait) override;
    rz::sources::SourceState State() const override;

private:
    std::function<tk::Rect()> area_;
    std::array<tk::Handle, 3> ours_;
    // Kept from one read to the next, so that a read of the same size allocates nothing.
    tk::ScreenPicture picture_;
};
