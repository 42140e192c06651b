#include "measure/Background.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/Samples.h"
#include "measure/Stats.h"

namespace rz::measure {
namespace {

constexpr int kPasses = 4;
constexpr double kKeepSigmas = 3;

// Least squares of v = level + slopeX (x - cx) + slopeY (y - cy) over the kept pixels; false when
// they do not span a plane (then the level alone is kept).
bool FitPlane(const std::vector<SkyBuffers::Pixel>& pixels, const std::vector<double>& residual, double limit, Background& b) {
    double a[3][3] = {}, r[3] = {};
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (std::abs(residual[i]) > limit) continue;
        const double row[3] = {1, pixels[i].x - b.centreX, pixels[i].y - b.centreY};
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) a[j][k] += row[j] * row[k];
            r[j] += row[j] * pixels[i].v;
        }
    }
    // Gaussian elimination; the matrix is symmetric positive semi-definite.
    for (int c = 0; c < 3; ++c) {
        if (!(std::abs(a[c][c]) > 1e-9)) return false;
        for (int j = c + 1; j < 3; ++j) {
            const double f = a[j][c] / a[c][c];
            for (int k = c; k < 3; ++k) a[j][k] -= f * a[c][k];
            r[j] -= f * r[c];
        }
    }
    double x[3];
    for (int c = 2; c >= 0; --c) {
        double sum = r[c];
        for (int k = c + 1; k < 3; ++k) sum -= a[c][k] * x[k];
        x[c] = sum / a[c][c];
    }
    if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2])) return false;
    b.level = x[0], b.slopeX = x[1], b.slopeY = x[2];
    return true;
}

}  // namespace

std::optional<Background> MeasureBackground(const ImageView& image, const Bounds& outer, int32_t band,
                                            SkyBuffers& buffers) {
    auto& [pixels, residual, spread] = buffers;
    const Bounds sides[] = {
        {outer.x0, outer.y0, outer.x0 + band, outer.y1},                // left
        {outer.x1 - band, outer.y0, outer.x1, outer.y1},                // right
        {outer.x0 + band, outer.y0, outer.x1 - band, outer.y0 + band},  // top
        {outer.x0 + band, outer.y1 - band, outer.x1 - band, outer.y1},  // bottom
    };
    pixels.clear();
    for (const Bounds& side : sides)
        for (int32_t y = side.y0; y < side.y1; ++y) {
            const size_t row = size_t(y) * size_t(image.width) + size_t(side.x0);
            // Every other pixel, as on a chessboard: thousands are plenty for a plane and its noise.
            ForEachSample(image, row, side.Width(), [&](int32_t i, float v) {
                if (((side.x0 + i + y) & 1) == 0 && (!image.missing || !image.missing[row + size_t(i)]))
                    pixels.push_back({float(side.x0 + i), float(y), v});
            });
        }
    if (pixels.empty()) return std::nullopt;

    Background b;
    b.centreX = (outer.x0 + outer.x1 - 1) / 2.0, b.centreY = (outer.y0 + outer.y1 - 1) / 2.0;
    spread.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), spread.begin(), [](const SkyBuffers::Pixel& p) { return double(p.v); });
    // A sky darker than most of the band (a capture program's bars and panels around its picture)
    // is still the sky: the first level and noise come from the band's darkest quarter alone.
    b.level = Quantile(spread, 0.25);
    double noise = (b.level - Quantile(spread, 0.05)) / 0.971;  // a Gaussian's 25th less its 5th percentile
    // Then the plane through the pixels near the last one, again until it settles: a star or a
    // window's bar in the band never pulls the plane, however bright.
    for (int pass = 0; pass < kPasses; ++pass) {
        residual.resize(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) residual[i] = pixels[i].v - b.At(pixels[i].x, pixels[i].y);
        const double limit = std::max(kKeepSigmas * noise, 1e-6 * std::max(1.0, std::abs(b.level)));
        const Background before = b;
        if (!FitPlane(pixels, residual, limit, b)) break;
        spread.clear();  // the residuals of the pixels the plane was fitted to
        for (size_t i = 0; i < pixels.size(); ++i)
            if (std::abs(residual[i]) <= limit) spread.push_back(pixels[i].v - b.At(pixels[i].x, pixels[i].y));
        residual.assign(spread.begin(), spread.end());
        noise = RobustSigma(spread, 0);
        const double moved = std::abs(b.level - before.level) +
                             (std::abs(b.slopeX - before.slopeX) + std::abs(b.slopeY - before.slopeY)) * (b.centreX + b.centreY);
        if (moved <= 1e-2 * noise) break;  // a hundredth of the noise moves no edge
    }
    if (!(noise > 0)) {  // integer counts on a nearly constant sky: the mean deviation instead
        double sum = 0;
        for (double d : residual) sum += std::abs(d);
        noise = residual.empty() ? 0 : std::sqrt(std::numbers::pi / 2) * sum / double(residual.size());  // E|x| = sigma sqrt(2 / pi)
    }
    b.noise = noise > 0 ? noise : 1e-6 * std::max(1.0, std::abs(b.level));
    return b;
}

}  // namespace rz::measure
