#include "GreyPicture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using Gap = GreyPicture::Gap;

// Whether eight pixels' marks from p are all clear. Outlines are thin: most of a row is unmarked,
// and is passed eight pixels at a time.
bool Clear8(const uint8_t* p) {
    uint64_t eight = 0;
    std::memcpy(&eight, p, 8);
    return eight == 0;
}

// The first marked pixel of p[from, length), or length.
int32_t NextMarked(const uint8_t* p, int32_t from, int32_t length) {
    while (from + 8 <= length && Clear8(p + from)) from += 8;
    while (from < length && !p[from]) ++from;
    return from;
}

// The gaps along each row; only the entries of marked pixels are written.
void GapsAcross(const std::vector<uint8_t>& ours, int32_t w, int32_t h, std::vector<Gap>& gaps) {
    gaps.resize(ours.size());
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = &ours[size_t(y) * size_t(w)];
        for (int32_t x = NextMarked(row, 0, w); x < w;) {
            int32_t end = x;
            while (end < w && row[end]) ++end;
            std::fill(&gaps[size_t(y) * size_t(w) + size_t(x)], &gaps[size_t(y) * size_t(w) + size_t(end)],
                      Gap{x - 1, end < w ? end : -1});
            x = NextMarked(row, end, w);
        }
    }
}

// The gaps down each column, found row by row (in memory order): a column's run opens at its
// first marked pixel and is written when it ends. `from` holds each column's open run's first
// row, `open` whether it has one.
void GapsDown(const std::vector<uint8_t>& ours, int32_t w, int32_t h, std::vector<Gap>& gaps, std::vector<int32_t>& from,
              std::vector<uint8_t>& open) {
    gaps.resize(ours.size());
    from.assign(size_t(w), 0);
    open.assign(size_t(w), 0);
    auto close = [&](int32_t x, int32_t end) {
        const Gap gap{from[size_t(x)] - 1, end < h ? end : -1};
        for (int32_t y = from[size_t(x)]; y < end; ++y) gaps[size_t(y) * size_t(w) + size_t(x)] = gap;
        open[size_t(x)] = 0;
    };
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = &ours[size_t(y) * size_t(w)];
        for (int32_t x = 0; x < w;) {
            if (x + 8 <= w && Clear8(row + x) && Clear8(&open[size_t(x)])) {  // nothing starts or ends there
                x += 8;
                continue;
            }
            if (row[x] && !open[size_t(x)]) from[size_t(x)] = y, open[size_t(x)] = 1;
            else if (!row[x] && open[size_t(x)]) close(x, y);
            ++x;
        }
    }
    for (int32_t x = 0; x < w; ++x)
        if (open[size_t(x)]) close(x, h);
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
    GapsAcross(ours, w, h, across_);
    GapsDown(ours, w, h, down_, from_, open_);
    uint8_t darkest = 255;
    for (size_t i = 0; i < grey_.size(); ++i)
        if (!ours[i]) darkest = std::min(darkest, grey_[i]);
    const std::vector<uint8_t>& beneath = grey.u8;
    auto narrow = [](const Gap& gap) { return gap.Closed() && gap.Length() <= kWidestFilled; };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = NextMarked(&ours[size_t(y) * size_t(w)], 0, w); x < w; x = NextMarked(&ours[size_t(y) * size_t(w)], x + 1, w)) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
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
