#include "measure/Blobs.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace rz::measure {
namespace {

int32_t Root(std::vector<int32_t>& parent, int32_t i) {
    while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

// Bounds that overlap or touch. A ring that seeing breaks into speckled arcs leaves arcs whose
// bounds only touch where the ring's dark gaps part them.
bool Meet(const Bounds& a, const Bounds& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

Bounds Union(const Bounds& a, const Bounds& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Below this many blocks across, a blob's corners say nothing.
constexpr int32_t kShapeBlocks = 6;

}  // namespace

void LabelBlobs(const Grid& grid, double threshold, int32_t reach, std::vector<Blob>& blobs, std::vector<uint8_t>& above,
                BlobBuffers& buffers) {
    auto& [runs, rowRuns, next, parent, blobOf] = buffers;
    const int32_t gw = grid.width, gh = grid.height;
    above.resize(grid.values.size());
    for (size_t i = 0; i < above.size(); ++i) above[i] = grid.values[i] > threshold;  // never a missing block
    // A run of bright blocks along a row is one blob already: runs are joined, not blocks.
    runs.clear(), rowRuns.clear();
    for (int32_t gy = 0; gy < gh; ++gy) {
        rowRuns.push_back(runs.size());
        const uint8_t* row = &above[size_t(gy) * size_t(gw)];
        for (int32_t gx = 0; gx < gw; ++gx) {
            if (!row[gx]) continue;
            const int32_t first = gx;
            while (gx + 1 < gw && row[gx + 1]) ++gx;
            runs.push_back({gy, first, gx});
        }
    }
    rowRuns.push_back(runs.size());
    parent.resize(runs.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto join = [&](size_t a, size_t b) {
        const int32_t ra = Root(parent, int32_t(a)), rb = Root(parent, int32_t(b));
        if (ra != rb) parent[size_t(rb)] = ra;
    };
    // Each run with the runs after it within reach: on its own row, and on the rows below where the
    // two, each widened by the reach, overlap. The rows below are walked in step, since a row's
    // runs come left to right.
    next.resize(size_t(reach) + 1);
    for (int32_t gy = 0; gy < gh; ++gy) {
        for (int32_t d = 1; d <= reach && gy + d < gh; ++d) next[size_t(d)] = rowRuns[size_t(gy + d)];
        for (size_t r = rowRuns[size_t(gy)]; r < rowRuns[size_t(gy) + 1]; ++r) {
            const BlobBuffers::Run& run = runs[r];
            for (size_t s = r + 1; s < rowRuns[size_t(gy) + 1] && runs[s].x0 - run.x1 <= reach; ++s) join(r, s);
            for (int32_t d = 1; d <= reach && gy + d < gh; ++d) {
                size_t& s = next[size_t(d)];
                const size_t end = rowRuns[size_t(gy + d) + 1];
                while (s < end && runs[s].x1 < run.x0 - reach) ++s;
                for (size_t t = s; t < end && runs[t].x0 <= run.x1 + reach; ++t) join(r, t);
            }
        }
    }
    // Blobs numbered as their first run comes, row by row, as their first block does.
    blobs.clear();
    blobOf.assign(runs.size(), -1);  // by root run
    for (size_t r = 0; r < runs.size(); ++r) {
        const BlobBuffers::Run& run = runs[r];
        const Bounds extent{run.x0, run.y, run.x1 + 1, run.y + 1};
        int32_t& index = blobOf[size_t(Root(parent, int32_t(r)))];
        if (index < 0) index = int32_t(blobs.size()), blobs.push_back({0, extent});
        Blob& b = blobs[size_t(index)];
        b.blocks += run.x1 - run.x0 + 1;
        b.bounds = Union(b.bounds, extent);
    }
    std::stable_sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.blocks > b.blocks; });
}

void MergeParts(const std::vector<Blob>& blobs, int32_t minBlocks, std::vector<Blob>& groups) {
    groups.clear();
    auto absorb = [](Blob& into, const Blob& part) {
        into.blocks += part.blocks;
        into.bounds = Union(into.bounds, part.bounds);
    };
    for (const Blob& b : blobs) {
        const auto found = std::find_if(groups.begin(), groups.end(), [&](const Blob& g) { return Meet(g.bounds, b.bounds); });
        if (found == groups.end()) {
            if (b.blocks >= minBlocks) groups.push_back(b);
            continue;
        }
        size_t holder = size_t(found - groups.begin());
        absorb(groups[holder], b);
        // Grown, the group may now meet one formed before it: one star still.
        for (size_t other = 0; other < groups.size(); ++other) {
            if (other == holder || !Meet(groups[holder].bounds, groups[other].bounds)) continue;
            absorb(groups[holder], groups[other]);
            groups.erase(groups.begin() + ptrdiff_t(other));
            if (other < holder) --holder;
            other = size_t(-1);  // from the first again: the group grew
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Blob& a, const Blob& b) { return a.blocks > b.blocks; });
}

Bounds DiscBounds(const Bounds& b, int32_t width, int32_t height) {
    // A disc cut by the edge spans, across the edge, what it spans along it.
    const int32_t d = std::max(b.Width(), b.Height());
    Bounds disc = b;
    if (b.x0 == 0 && b.x1 < width) disc.x0 = std::min(b.x0, b.x1 - d);
    if (b.x1 == width && b.x0 > 0) disc.x1 = std::max(b.x1, b.x0 + d);
    if (b.y0 == 0 && b.y1 < height) disc.y0 = std::min(b.y0, b.y1 - d);
    if (b.y1 == height && b.y0 > 0) disc.y1 = std::max(b.y1, b.y0 + d);
    return disc;
}

bool StarLike(const Blob& group, const Grid& grid, const std::vector<uint8_t>& above, const MeasureParams& params) {
    const Bounds disc = DiscBounds(group.bounds, grid.width, grid.height);
    const int32_t w = disc.Width(), h = disc.Height();
    // A block's width of slack: a small blob's bounds are coarse.
    if (std::max(w, h) > params.maxAspect * std::min(w, h) + 1) return false;
    if (std::min(w, h) < kShapeBlocks) return true;
    // The ellipse in the disc's bounds holds a disc, never a panel, a histogram or a page of text,
    // which fill the corners outside it as much as their middles.
    const double cx = (disc.x0 + disc.x1) / 2.0, cy = (disc.y0 + disc.y1) / 2.0, a = w / 2.0, b = h / 2.0;
    int32_t corners = 0, filled = 0;
    const Bounds& g = group.bounds;
    for (int32_t y = g.y0; y < g.y1; ++y)
        for (int32_t x = g.x0; x < g.x1; ++x) {
            const double u = (x + 0.5 - cx) / a, v = (y + 0.5 - cy) / b;
            if (u * u + v * v <= 1.2) continue;  // and a block's width of slack
            ++corners;
            filled += above[size_t(y) * size_t(grid.width) + size_t(x)];
        }
    return filled <= params.maxCornerShare * corners;
}

Outcome<Blob> ChooseStar(const std::vector<Blob>& groups, const Grid& grid, const std::vector<uint8_t>& above, bool faint,
                         const MeasureParams& params) {
    auto starLike = [&](const Blob& g) { return StarLike(g, grid, above, params); };
    const auto star = std::find_if(groups.begin(), groups.end(), starLike);
    if (star == groups.end()) return Reason::NoStar;
    const double rival = std::max<double>(params.minBlocks, params.secondStar * star->blocks);
    for (const Blob& g : groups)
        if (&g != &*star && g.blocks >= rival && (faint || starLike(g))) return faint ? Reason::TooNoisy : Reason::TwoStars;
    const Bounds& b = star->bounds;
    if (b.x0 == 0 || b.y0 == 0 || b.x1 == grid.width || b.y1 == grid.height) return Reason::CutByEdge;
    return *star;
}

}  // namespace rz::measure
