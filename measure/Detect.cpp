#include "measure/Detect.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "measure/Samples.h"

namespace rz::measure {
namespace {

constexpr int32_t kGridCells = 128;  // blocks across the frame's shorter side
constexpr int32_t kReach = 2;        // blocks closer than this (Chebyshev) join one blob
constexpr int32_t kMinBlocks = 6;    // fewer is a hot pixel or a cosmic ray, not a star
constexpr double kSecondStar = 0.2;  // a second blob this large against the first is a star

struct Blob {
    int32_t blocks = 0;
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
};

int32_t Root(std::vector<int32_t>& parent, int32_t i) {
    while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

}  // namespace

Detection DetectStar(const ImageView& image, const Background& background) {
    const int32_t k = std::max(1, std::min(image.width, image.height) / kGridCells);
    const int32_t gw = image.width / k, gh = image.height / k;
    std::vector<float> grid(size_t(gw) * size_t(gh), 0);
    for (int32_t y = 0; y < gh * k; ++y) {
        float* row = &grid[size_t(y / k) * size_t(gw)];
        int32_t cell = 0, left = k;  // no division per pixel
        ForEachSample(image, size_t(y) * size_t(image.width), gw * k, [&](int32_t, float v) {
            row[cell] += v;
            if (--left == 0) ++cell, left = k;
        });
    }
    for (int32_t gy = 0; gy < gh; ++gy)
        for (int32_t gx = 0; gx < gw; ++gx) {
            float& cell = grid[size_t(gy) * size_t(gw) + size_t(gx)];
            cell = float(cell / double(k * k) - background.At((gx + 0.5) * k - 0.5, (gy + 0.5) * k - 0.5));
        }

    // The threshold: well above the block noise, and a quarter of the brightest percent of blocks.
    std::vector<float> sorted = grid;
    auto q = sorted.begin() + long(sorted.size() * 99 / 100);
    std::nth_element(sorted.begin(), q, sorted.end());
    Detection d;
    const double noiseFloor = 6 * background.noise / k;
    d.threshold = std::max(noiseFloor, 0.25 * double(*q));
    const bool faint = d.threshold == noiseFloor;  // set by the noise, not by the star

    std::vector<int32_t> parent(grid.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto above = [&](int32_t gx, int32_t gy) { return grid[size_t(gy) * size_t(gw) + size_t(gx)] > d.threshold; };
    for (int32_t gy = 0; gy < gh; ++gy)
        for (int32_t gx = 0; gx < gw; ++gx) {
            if (!above(gx, gy)) continue;
            for (int32_t ny = gy; ny <= std::min(gh - 1, gy + kReach); ++ny)
                for (int32_t nx = std::max(0, gx - kReach); nx <= std::min(gw - 1, gx + kReach); ++nx)
                    if ((ny > gy || nx > gx) && above(nx, ny))
                        parent[size_t(Root(parent, ny * gw + nx))] = Root(parent, gy * gw + gx);
        }
    std::vector<Blob> blobs;
    std::vector<int32_t> blobOf(grid.size(), -1);  // by root block
    for (int32_t gy = 0; gy < gh; ++gy)
        for (int32_t gx = 0; gx < gw; ++gx) {
            if (!above(gx, gy)) continue;
            int32_t& index = blobOf[size_t(Root(parent, gy * gw + gx))];
            if (index < 0) index = int32_t(blobs.size()), blobs.emplace_back();
            Blob& b = blobs[size_t(index)];
            ++b.blocks;
            b.x0 = std::min(b.x0, gx), b.y0 = std::min(b.y0, gy), b.x1 = std::max(b.x1, gx), b.y1 = std::max(b.y1, gy);
        }
    std::sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.blocks > b.blocks; });
    if (blobs.empty() || blobs[0].blocks < kMinBlocks) {
        d.reason = Reason::NoStar;
        return d;
    }
    // Blobs within the largest one's bounds are parts of it: a faint ring breaks up in noise.
    Blob star = blobs[0];
    bool second = false;
    for (size_t i = 1; i < blobs.size(); ++i) {
        const Blob& b = blobs[i];
        if (b.x1 >= star.x0 && b.x0 <= star.x1 && b.y1 >= star.y0 && b.y0 <= star.y1) {
            star.blocks += b.blocks;
            star.x0 = std::min(star.x0, b.x0), star.y0 = std::min(star.y0, b.y0);
            star.x1 = std::max(star.x1, b.x1), star.y1 = std::max(star.y1, b.y1);
        } else {
            second |= b.blocks >= std::max<double>(kMinBlocks, kSecondStar * blobs[0].blocks);
        }
    }
    if (second) {
        d.reason = faint ? Reason::TooNoisy : Reason::TwoStars;  // a faint star falls apart in noise
    } else if (star.x0 == 0 || star.y0 == 0 || star.x1 == gw - 1 || star.y1 == gh - 1) {
        d.reason = Reason::CutByEdge;
    }
    d.x0 = star.x0 * k, d.y0 = star.y0 * k, d.x1 = (star.x1 + 1) * k, d.y1 = (star.y1 + 1) * k;
    return d;
}

}  // namespace rz::measure
