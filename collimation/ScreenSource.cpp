#include "ScreenSource.h"

#include "Texts.h"
#include "toolkit/Control.h"

namespace {

uint8_t Luminance(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return uint8_t((r * 77 + g * 150 + b * 29) >> 8);
}

}  // namespace

void GreyOf(const tk::Bitmap& pixels, rz::measure::Image& grey) {
    grey.width = pixels.Width;
    grey.height = pixels.Height;
    grey.sample = rz::measure::Sample::U8;
    grey.u8.resize(pixels.Pixels.size());
    // Plain pointers: a byte written through the vector could be any object, its own size included,
    // and the loop would not run on vectors.
    const uint32_t* in = pixels.Pixels.data();
    uint8_t* out = grey.u8.data();
    for (size_t i = 0, n = grey.u8.size(); i < n; ++i) out[i] = Luminance(in[i]);
}

ScreenSource::ScreenSource(std::function<tk::Rect()> area, std::array<tk::Handle, 3> ours)
    : area_(std::move(area)), ours_(ours) {}

bool ScreenSource::Take(rz::sources::Frame& frame, std::chrono::milliseconds) {
    tk::CurrentPlatform().ReadScreenBeneath(ours_, area_(), picture_);
    if (picture_.How == tk::ScreenReading::Unreadable) return false;
    GreyOf(picture_.Pixels, frame.image);
    // Our windows' pixels keep whatever was read there: the measurement is told they are missing.
    frame.missing.swap(picture_.Ours);
    frame.name = "the screen";
    frame.arrived = rz::sources::Clock::now();
    frame.raw = false;
    return true;
}

rz::sources::SourceState ScreenSource::State() const {
    return {picture_.How == tk::ScreenReading::Unreadable ? rz::sources::Health::Trouble : rz::sources::Health::Ready,
            ReadingSentence(picture_.How)};
}
