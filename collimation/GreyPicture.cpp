#include "GreyPicture.h"

#include <cstddef>

namespace {

uint8_t Luminance(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return uint8_t((r * 77 + g * 150 + b * 29) >> 8);
}

// The ends of the run of marked pixels each pixel lies in, along one direction: the index of the
// unmarked pixel before the run and after it, -1 where the run reaches the picture's edge.
struct Gap {
    int32_t before = -1, after = -1;
    bool Closed() const { return before >= 0 && after >= 0; }
    int32_t Length() const { return after - before; }
};

// Gaps along lines of `length` pixels `stride` apart, `count` of them `step` apart.
std::vector<Gap> GapsAlong(const std::vector<uint8_t>& ours, int32_t count, size_t step, int32_t length,
                           size_t stride) {
    std::vector<Gap> gaps(ours.size());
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
    return gaps;
}

uint8_t Between(uint8_t a, uint8_t b, int32_t at, int32_t length) {
    return uint8_t((int32_t(a) * (length - at) + int32_t(b) * at + length / 2) / length);
}

}  // namespace

std::vector<uint8_t> GreyOf(const tk::ScreenPicture& picture) {
    const int32_t w = picture.Pixels.Width, h = picture.Pixels.Height;
    std::vector<uint8_t> grey(picture.Pixels.Pixels.size());
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = Luminance(picture.Pixels.Pixels[i]);
    if (picture.Ours.size() != grey.size()) return grey;

    const std::vector<Gap> across = GapsAlong(picture.Ours, h, size_t(w), w, 1);
    const std::vector<Gap> down = GapsAlong(picture.Ours, w, 1, h, size_t(w));
    const std::vector<uint8_t> beneath = grey;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (!picture.Ours[i]) continue;
            const Gap& a = across[i];
            const Gap& d = down[i];
            auto row = [&](int32_t col) { return beneath[size_t(y) * size_t(w) + size_t(col)]; };
            auto column = [&](int32_t r) { return beneath[size_t(r) * size_t(w) + size_t(x)]; };
            if (a.Closed() && (!d.Closed() || a.Length() <= d.Length()))
                grey[i] = Between(row(a.before), row(a.after), x - a.before, a.Length());
            else if (d.Closed())
                grey[i] = Between(column(d.before), column(d.after), y - d.before, d.Length());
            else if (a.before >= 0 || a.after >= 0)
                grey[i] = row(a.before >= 0 ? a.before : a.after);
            else if (d.before >= 0 || d.after >= 0)
                grey[i] = column(d.before >= 0 ? d.before : d.after);
            else
                grey[i] = 0;
        }
    return grey;
}
