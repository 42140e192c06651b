/*
 * Draws synthetic images of a defocused star: a bright disc with an off-centre hole, optionally
 * with vanes, fringes, a spot, noise and clipping. MakeDonut computes the light in doubles, blurs
 * it, then adds background and noise, clips, sets hot pixels and converts to the sample type last;
 * each step relies on that order. One generator seeded from the parameters serves both noise and
 * hot pixels, so a change in how many numbers the noise draws moves the hot pixels too. The
 * remaining functions turn, mirror or draw over a finished frame.
 */
#include "tests/measure/Donut.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace rz::test {
namespace {

constexpr int32_t kSub = 4;  // sub-samples per pixel side: edges are anti-aliased

// Linear brightness of the pupil at (x, y) for a donut centred at (cx, cy).
double Pupil(const DonutParams& s, double cx, double cy, double x, double y) {
    const double r = std::hypot(x - cx, y - cy);
    // The hole, its spot and the vanes are centred on (hx, hy), shifted by (dx, dy) from the disc:
    // r belongs to the outer edge, rs to the inner one.
    const double hx = cx + s.dx, hy = cy + s.dy, rs = std::hypot(x - hx, y - hy);
    const double hole = s.obstruction * s.radius;
    if (r > s.radius) return 0;
    if (rs < hole) {
        const double spotSigma = 0.08 * hole;
        return s.peak * s.spot * std::exp(-rs * rs / (2 * spotSigma * spotSigma));
    }
    const double angle = std::atan2(y - hy, x - hx);
    for (int32_t v = 0; v < s.vanes; ++v) {
        const double a = (s.vaneDeg + 360.0 * v / s.vanes) * std::numbers::pi / 180;
        const double along = (x - hx) * std::cos(a) + (y - hy) * std::sin(a);
        const double across = -(x - hx) * std::sin(a) + (y - hy) * std::cos(a);
        // Requiring along > 0 makes each vane a ray outward from the hole's centre; without it,
        // each would also cross the opposite side.
        if (along > 0 && std::abs(across) < s.vaneWidth / 2) return 0;
    }
    // Runs from 0 at the hole's radius to 1 at the outer edge, so a radialSlope of 0.2 scales the
    // level from 0.9 to 1.1. The clamp is needed because r is taken from the disc's centre: beside
    // a shifted hole it can be smaller than the hole's radius.
    const double across = std::clamp((r - hole) / (s.radius - hole), 0.0, 1.0);
    double level = s.peak * (1 + s.radialSlope * (across - 0.5)) *
                   (1 + s.tilt * std::cos(angle - s.tiltDeg * std::numbers::pi / 180));
    const double p = s.fringePeriod;
    // Each edge has its own ripple, strongest at the edge and fading inward: one period away its
    // amplitude is exp(-0.5), about 0.61 of that at the edge.
    level *= 1 + s.fringes * (std::cos(2 * std::numbers::pi * (s.radius - r) / p) * std::exp(-(s.radius - r) / (2 * p)) +
                              std::cos(2 * std::numbers::pi * (rs - hole) / p) * std::exp(-(rs - hole) / (2 * p)));
    // Strong tilt, slope or fringes can push the product below zero, which light cannot be.
    return std::max(0.0, level);
}

bool NearEdge(const DonutParams& s, double r, double rs, double hx, double hy) {
    // The spot's sigma is 0.08 of the hole's radius, so half the radius is 6.25 sigma, where the
    // spot has faded to nothing that matters.
    const double hole = s.obstruction * s.radius, spotReach = 0.5 * hole;
    // The margin of one pixel exceeds the farthest sub-sample, about 0.53 pixels from the pixel's
    // centre; a smaller one could leave an edge jagged.
    if (std::abs(r - s.radius) < 1 || std::abs(rs - hole) < 1 || (s.spot > 0 && rs < spotReach)) return true;
    for (int32_t v = 0; v < s.vanes; ++v) {
        const double a = (s.vaneDeg + 360.0 * v / s.vanes) * std::numbers::pi / 180;
        // Here hx and hy are the pixel's offset from the hole's centre, not the centre itself as
        // in Pupil.
        if (hx * std::cos(a) + hy * std::sin(a) > -1 && std::abs(-hx * std::sin(a) + hy * std::cos(a)) < s.vaneWidth / 2 + 1)
            return true;
    }
    return false;
}

void Blur(std::vector<double>& image, int32_t w, int32_t h, double sigma) {
    if (sigma <= 0) return;
    // The kernel reaches 4 sigma to each side: a sigma of 1 gives 9 weights.
    const auto radius = int32_t(std::ceil(4 * sigma));
    std::vector<double> kernel;
    double sum = 0;
    for (int32_t i = -radius; i <= radius; ++i) sum += kernel.emplace_back(std::exp(-i * i / (2 * sigma * sigma)));
    // Weights that sum to 1 keep the total brightness of light away from the borders.
    for (double& k : kernel) k /= sum;
    std::vector<double> tmp(image.size());
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t n = pass == 0 ? w : h, lines = pass == 0 ? h : w;
        // A Gaussian separates, so the first pass runs along rows and the second along columns;
        // only the strides differ. At the frame's border the outermost pixel is repeated.
        const size_t step = pass == 0 ? 1 : size_t(w), lineStep = pass == 0 ? size_t(w) : 1;
        for (int32_t line = 0; line < lines; ++line) {
            bool dark = true;  // lines without light stay dark: most of the frame
            for (int32_t i = 0; i < n && dark; ++i) dark = image[size_t(line) * lineStep + size_t(i) * step] == 0;
            for (int32_t i = 0; i < n; ++i) {
                double v = 0;
                if (dark) {
                    tmp[size_t(line) * lineStep + size_t(i) * step] = 0;
                    continue;
                }
                for (int32_t t = -radius; t <= radius; ++t)
                    v += kernel[size_t(t + radius)] * image[size_t(line) * lineStep + size_t(std::clamp(i + t, 0, n - 1)) * step];
                tmp[size_t(line) * lineStep + size_t(i) * step] = v;
            }
        }
        image.swap(tmp);
    }
}

}  // namespace

Frame MakeDonut(const DonutParams& s) {
    const int32_t w = s.width, h = s.height;
    std::vector<double> light(size_t(w) * size_t(h), 0);
    std::vector<std::pair<double, double>> centres{{s.cx, s.cy}};
    if (s.secondStar) centres.push_back(*s.secondStar);
    std::vector<bool> ring(light.size(), false);  // pixels well inside the ring, for the clip level
    if (s.peak > 0)
        for (auto [cx, cy] : centres) {
            // The box reaches at least a pixel past the disc and is cut to the frame; for a star
            // wholly outside, it is empty and the loops do nothing.
            const int32_t x0 = std::max(0, int32_t(cx - s.radius) - 2), x1 = std::min(w - 1, int32_t(cx + s.radius) + 2);
            const int32_t y0 = std::max(0, int32_t(cy - s.radius) - 2), y1 = std::min(h - 1, int32_t(cy + s.radius) + 2);
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) {
                    const size_t at = size_t(y) * size_t(w) + size_t(x);
                    const double r = std::hypot(x - cx, y - cy), rs = std::hypot(x - cx - s.dx, y - cy - s.dy);
                    const double hole = s.obstruction * s.radius;
                    // The margin of 3 pixels keeps partly lit edge pixels from lowering the clip
                    // level.
                    ring[at] = r < s.radius - 3 && rs > hole + 3;
                    // Only pixels an edge may cross need sub-samples.
                    if (!NearEdge(s, r, rs, x - cx - s.dx, y - cy - s.dy)) {
                        light[at] += Pupil(s, cx, cy, x, y);
                        continue;
                    }
                    // Averages a 4 by 4 grid at offsets -0.375, -0.125, 0.125 and 0.375 from the
                    // pixel's centre.
                    double sum = 0;
                    for (int32_t j = 0; j < kSub; ++j)
                        for (int32_t i = 0; i < kSub; ++i)
                            sum += Pupil(s, cx, cy, x - 0.5 + (i + 0.5) / kSub, y - 0.5 + (j + 0.5) / kSub);
                    light[at] += sum / (kSub * kSub);
                }
        }
    // Must come before the background, which would leave no dark lines to skip, and before the
    // noise, which blurring would smooth and correlate between neighbours.
    Blur(light, w, h, s.seeing);

    std::mt19937 random(s.seed);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            double& v = light[size_t(y) * size_t(w) + size_t(x)];
            // The gradients are zero at the frame's centre, 31.5 for a width of 64, so they tilt
            // the background without changing its mean.
            v += s.background + s.gradientX * (x - (w - 1) / 2.0) + s.gradientY * (y - (h - 1) / 2.0);
            if (s.photonNoise) v = double(std::poisson_distribution<int32_t>(std::max(0.0, v))(random));
        }
    double full = *std::max_element(light.begin(), light.end());
    if (s.clipShare > 0) {
        std::vector<double> levels;
        for (size_t i = 0; i < light.size(); ++i)
            if (ring[i]) levels.push_back(light[i]);
        // With 1000 ring pixels and a clipShare of 0.1 this is position 900: about 100 of them end
        // up at the clip level.
        auto at = levels.begin() + long(double(levels.size()) * (1 - s.clipShare));
        std::nth_element(levels.begin(), at, levels.end());
        full = *at;
        for (double& v : light) v = std::min(v, full);
    }
    std::uniform_int_distribution<int32_t> px(0, w - 1), py(0, h - 1);
    // Hot pixels take the brightest level left after clipping. Positions may repeat, so there can
    // be fewer than asked.
    for (int32_t i = 0; i < s.hotPixels; ++i) light[size_t(py(random)) * size_t(w) + size_t(px(random))] = full;

    Frame f;
    f.width = w, f.height = h;
    // gamma8 wins over photonNoise: with both set the noise is drawn, but the frame is 8 bits.
    if (s.gamma8) {
        f.sample = measure::Sample::U8;
        // Half of full gives 255 * 0.5^(1/2.2), which rounds to 186.
        for (double v : light) f.u8.push_back(uint8_t(std::lround(255 * std::pow(std::clamp(v / full, 0.0, 1.0), 1 / 2.2))));
    } else if (s.photonNoise) {
        f.sample = measure::Sample::U16;
        for (double v : light) f.u16.push_back(uint16_t(std::clamp(v, 0.0, 65535.0)));
    } else {
        f.sample = measure::Sample::F32;
        for (double v : light) f.f32.push_back(float(v));
    }
    return f;
}

namespace {

// Fills the output row by row, asking source which input pixel belongs at each place; source must
// stay within the input, as nothing is checked here.
Frame Remap(const Frame& in, int32_t w, int32_t h, auto source) {
    Frame out;
    out.width = w, out.height = h, out.sample = in.sample;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const auto [sx, sy] = source(x, y);
            const size_t i = size_t(sy) * size_t(in.width) + size_t(sx);
            if (in.sample == measure::Sample::U8) out.u8.push_back(in.u8[i]);
            else if (in.sample == measure::Sample::U16) out.u16.push_back(in.u16[i]);
            else out.f32.push_back(in.f32[i]);
        }
    return out;
}

}  // namespace

Frame Rotate90(const Frame& f) {
    // x' = H-1-y, y' = x, so the pixel at (x', y') comes from (y', H-1-x').
    return Remap(f, f.height, f.width, [&](int32_t x, int32_t y) { return std::pair{y, f.height - 1 - x}; });
}

Frame Mirror(const Frame& f) {
    // With a width of 64, column 0 comes from column 63; mirroring twice gives the frame back.
    return Remap(f, f.width, f.height, [&](int32_t x, int32_t y) { return std::pair{f.width - 1 - x, y}; });
}

void DrawOutline(Frame& f, std::vector<uint8_t>& missing, double cx, double cy, double r, double width, double value) {
    // Marks in a mask already of this size are kept, so several outlines can add up in one.
    missing.resize(size_t(f.width) * size_t(f.height));
    const int32_t reach = int32_t(r + width) + 2;
    for (int32_t y = std::max(0, int32_t(cy) - reach); y <= std::min(f.height - 1, int32_t(cy) + reach); ++y)
        for (int32_t x = std::max(0, int32_t(cx) - reach); x <= std::min(f.width - 1, int32_t(cx) + reach); ++x) {
            // A width of 2 at radius 20 marks pixels strictly between 19 and 21 from the centre.
            if (std::abs(std::hypot(x - cx, y - cy) - r) >= width / 2) continue;
            const size_t i = size_t(y) * size_t(f.width) + size_t(x);
            missing[i] = 1;
            if (f.sample == measure::Sample::U8) f.u8[i] = uint8_t(std::clamp(value, 0.0, 255.0));
            else if (f.sample == measure::Sample::U16) f.u16[i] = uint16_t(std::clamp(value, 0.0, 65535.0));
            else f.f32[i] = float(value);
        }
}

}  // namespace rz::test
