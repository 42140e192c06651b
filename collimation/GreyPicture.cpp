#include "GreyPicture.h"

#include <algorithm>
#include <cstddef>

namespace {

using Gap = GreyPicture::Gap;

// Gaps along lines of `length` pixels `stride` apart, `count` of them `step` apart; only the
// entries of marked pixels are written.
void GapsAlong(const std::vector<uint8_t>& ours, int32_t count, size_t step, int32_t length, size_t stride,
               std::vector<Gap>& gaps) {
    gaps.resize(ours.size());
    for (int32_t line = 0; line < count; ++line) {
        const size_t first = size_t(line) * step;
        int32_t i = 0;
        while (i < length) {
            if (!ours[first + size_t(i) * stride]) {
                ++i;
                continue;
            }
            int32_t end = i;
            while (end < length && ours[first + size_t(end) * stride]) ++end;
            const Gap gap{i - 1, end < length ? end : -1};
            for (int32_t k = i; k < end; ++k) gaps[first + size_t(k) * stride] = gap;
            i = end;
        }
    }
}

// Our circles' outlines are a few pixels wide: across such a gap the scene is filled in. A window's
// wide gap is shown as the darkest of the scene, as nothing read: smeared in from its edges it
// would take a shape that looks like the window.
constexpr int32_t kWidestFilled = 8;

uint8_t Between(uint8_t a, uint8_t b, int32_t at, int32_t length) {
    return uint8_t((int32_t(a) * (length - at) + int32_t(b) * at + length / 2) / length);
}

}  // namespace

void GreyPicture::Show(const rz::measure::Image& grey, const std::vector<uint8_t>& ours) {
    width_ = grey.width;
    height_ = grey.height;
    grey_.assign(grey.u8.begin(), grey.u8.end());
    if (ours.size() != grey_.size()) return;
    const int32_t w = width_, h = height_;
    GapsAlong(ours, h, size_t(w), w, 1, across_);
    GapsAlong(ours, w, 1, h, size_t(w), down_);
    uint8_t darkest = 255;
    for (size_t i = 0; i < grey_.size(); ++i)
        if (!ours[i]) darkest = std::min(darkest, grey_[i]);
    const std::vector<uint8_t>& beneath = grey.u8;
    auto narrow = [](const Gap& gap) { return gap.Closed() && gap.Length() <= kWidestFilled; };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (!ours[i]) continue;
            const Gap& a = across_[i];
            const Gap& d = down_[i];
            auto row = [&](int32_t col) { return beneath[size_t(y) * size_t(w) + size_t(col)]; };
            auto column = [&](int32_t r) { return beneath[size_t(r) * size_t(w) + size_t(x)]; };
            if (narrow(a) && (!narrow(d) || a.Length() <= d.Length()))
                grey_[i] = Between(row(a.before), row(a.after), x - a.before, a.Length());
            else if (narrow(d))
                grey_[i] = Between(column(d.before), column(d.after), y - d.before, d.Length());
            else
                grey_[i] = darkest;
        }
}
