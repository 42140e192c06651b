#include "measure/Background.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "measure/Samples.h"

namespace rz::measure {
namespace {

struct Pixel {
    int32_t x, y;
    double v;
};

double Median(std::vector<double> v) {
    auto mid = v.begin() + long(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

std::vector<Pixel> Band(const ImageView& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::vector<Pixel> v;
    v.reserve(size_t(x1 - x0) * size_t(y1 - y0));
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) v.push_back({x, y, SampleAt(image, size_t(y) * size_t(image.width) + size_t(x))});
    return v;
}

std::vector<double> Values(const std::vector<Pixel>& pixels) {
    std::vector<double> v;
    v.reserve(pixels.size());
    for (const Pixel& p : pixels) v.push_back(p.v);
    return v;
}

}  // namespace

Background MeasureBackground(const ImageView& image, int32_t band) {
    const int32_t w = image.width, h = image.height;
    const std::vector<Pixel> left = Band(image, 0, 0, band, h), right = Band(image, w - band, 0, w, h);
    const std::vector<Pixel> top = Band(image, band, 0, w - band, band);
    const std::vector<Pixel> bottom = Band(image, band, h - band, w - band, h);
    std::vector<Pixel> all = left;
    for (const auto* side : {&right, &top, &bottom}) all.insert(all.end(), side->begin(), side->end());

    Background b;
    b.centreX = (w - 1) / 2.0, b.centreY = (h - 1) / 2.0;
    b.level = Median(Values(all));
    b.slopeX = (Median(Values(right)) - Median(Values(left))) / double(w - band);
    b.slopeY = (Median(Values(bottom)) - Median(Values(top))) / double(h - band);

    std::vector<double> deviation;
    deviation.reserve(all.size());
    for (const Pixel& p : all) deviation.push_back(std::abs(p.v - b.At(p.x, p.y)));
    double noise = 1.4826 * Median(deviation);
    if (!(noise > 0)) {  // integer counts on a nearly constant sky: the mean deviation instead
        double sum = 0;
        for (double d : deviation) sum += d;
        noise = 1.2533 * sum / double(deviation.size());
    }
    b.noise = noise > 0 ? noise : 1e-6 * std::max(1.0, std::abs(b.level));
    return b;
}

}  // namespace rz::measure
