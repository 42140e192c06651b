// The measurement's stages, each on its own: quantiles, the falls along a ray, a step fitted
// across a gap, blocks, blobs and the star among them, the sky under bright bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "measure/Background.h"
#include "measure/Blobs.h"
#include "measure/Blocks.h"
#include "measure/Detect.h"
#include "measure/Profile.h"
#include "measure/Stats.h"
#include "measure/StepFit.h"

namespace rz::measure {
namespace {

// '#' bright (10), '.' dark (0), '?' unknown (NaN).
std::vector<float> Profile(const std::string& text) {
    std::vector<float> p;
    for (char c : text) p.push_back(c == '#' ? 10.0f : c == '.' ? 0.0f : NAN);
    return p;
}

// A grid drawn in text, rows top first: '#' a bright block, '.' a dark one, '?' a missing one.
Grid GridOf(const std::vector<std::string>& rows) {
    Grid g;
    g.width = int32_t(rows[0].size()), g.height = int32_t(rows.size());
    for (const std::string& row : rows)
        for (char c : row) g.values.push_back(c == '#' ? 10.0f : c == '.' ? 0.0f : NAN);
    return g;
}

// The grid's bright blocks labelled (threshold 5) and merged into groups.
struct Groups {
    std::vector<Blob> groups;
    std::vector<uint8_t> above;
};
Groups GroupsOf(const Grid& grid, int32_t reach, int32_t minBlocks) {
    Groups g;
    std::vector<Blob> blobs;
    BlobBuffers buffers;
    LabelBlobs(grid, 5, reach, blobs, g.above, buffers);
    MergeParts(blobs, minBlocks, g.groups);
    return g;
}

TEST(MeasureStages, QuantilesAndRobustSigma) {
    std::vector<double> v{5, 1, 4, 2, 3};
    EXPECT_EQ(Quantile(v, 0.5), 3);
    EXPECT_EQ(Quantile(v, 0), 1);
    EXPECT_EQ(Quantile(v, 1), 5);
    std::vector<double> none;
    EXPECT_EQ(Median(none), 0);
    // Many samples, with ties: a high quantile keeps the few largest, a tail of very many is split
    // at a pivot first, others select; all by rank.
    for (const size_t count : {200u, 20000u}) {
        std::vector<float> many(count);
        for (size_t i = 0; i < many.size(); ++i) many[i] = float(i / 2);
        std::shuffle(many.begin(), many.end(), std::mt19937(7));
        for (const double q : {0.0, 0.001, 0.05, 0.5, 0.9, 0.99, 1.0}) {
            std::vector<float> copy = many;
            EXPECT_EQ(Quantile(std::span(copy), q), float(QuantileRank(many.size(), q) / 2)) << count << " " << q;
        }
    }
    // Half the values 1 away from 0: a median absolute deviation of 1 is 1.4826 sigma; outliers do not count.
    std::vector<double> spread{-1, 1, -1, 1, 0.5, -0.5, 1000, -2};
    EXPECT_NEAR(RobustSigma(spread, 0), 1.4826, 1e-9);
}

TEST(MeasureStages, FallsAlongARay) {
    struct Case {
        const char* profile;
        bool inner;     // the inner fall from the outer one's bright sample, else the outer fall
        size_t bridge;  // samples
        std::optional<Fall> fall;
    };
    const Case cases[] = {
        {"..####..", false, 0, Fall{5, 6}},
        {"..####", false, 0, std::nullopt},             // never falls: no edge inside the ray
        {"......", false, 0, std::nullopt},
        {"..###??.", false, 0, Fall{4, 7}},            // hidden: the edge lies in the gap
        {"..###???", false, 0, std::nullopt},           // what lies outward is unknown
        {"....##.##..", true, 2, Fall{4, 3}},          // a one-sample fringe bridged, then the hole
        {".....##..###..", true, 2, Fall{9, 8}},       // a dip as long as the bridge is the hole
        {".....##.###..", true, 2, Fall{5, 4}},        // one shorter is a fringe
        {"...??###..", true, 3, Fall{5, 2}},           // the shadow's edge hidden
        {"????###..", true, 3, std::nullopt},          // everything inward unknown
        {"##.##..", true, 3, std::nullopt},            // bright to the start: no hole
        {"##.?.##..", true, 3, Fall{5, 4}},            // an unknown sample inside a dip lengthens it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const std::vector<float> p = Profile(c.profile);
        std::optional<Fall> fall = OuterFall(p, 5);
        if (c.inner) {
            ASSERT_TRUE(fall);
            fall = InnerFall(p, 5, fall->bright, c.bridge);
        }
        ASSERT_EQ(fall.has_value(), c.fall.has_value());
        if (!fall) continue;
        EXPECT_EQ(fall->bright, c.fall->bright);
        EXPECT_EQ(fall->dark, c.fall->dark);
    }
    // Between neighbours, the crossing is interpolated: 10 at 5, 0 at 6, threshold 2.5.
    EXPECT_DOUBLE_EQ(Crossing(Profile("..####.."), Fall{5, 6}, 2.5), 5.75);
    EXPECT_DOUBLE_EQ(Crossing(Profile("..####.."), Fall{2, 1}, 2.5), 1.25);
}

// A blurred step whose middle a gap hides is placed from the samples on both sides.
TEST(MeasureStages, StepFittedAcrossAGap) {
    struct Case {
        double at, width;
        bool brightBeyond;
        double gap0, gap1;  // the hidden samples
    };
    const Case cases[] = {{10.3, 1.6, false, 9, 12}, {10.8, 2.2, true, 9, 12}, {9.6, 1.2, false, 8, 9}, {11.4, 1.8, true, 10, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.at) + (c.brightBeyond ? ", bright beyond" : ""));
        std::vector<double> r, v;
        for (int i = 0; i <= 22; ++i) {
            if (i >= c.gap0 && i <= c.gap1) continue;
            const double u = (c.brightBeyond ? i - c.at : c.at - i) / c.width;
            r.push_back(i), v.push_back(2 + 8 * 0.5 * std::erfc(-u / std::numbers::sqrt2));
        }
        for (const std::optional<double> width : {std::optional<double>{}, std::optional<double>{c.width}}) {
            const std::optional<Step> step = FitStep(r, v, c.brightBeyond, (c.gap0 + c.gap1) / 2, width);
            ASSERT_TRUE(step);
            EXPECT_NEAR(step->at, c.at, 0.01);
            EXPECT_NEAR(step->width, c.width, 0.01);
            // Halfway up the step is its middle, blurred or not; a quarter up lies toward the dark side.
            EXPECT_NEAR(*StepCrossing(*step, c.brightBeyond, 1.5, 6), c.at, 0.01);
            const double quarter = *StepCrossing(*step, c.brightBeyond, 1.5, 4);
            EXPECT_GT(c.brightBeyond ? c.at - quarter : quarter - c.at, 0.5);
        }
    }
    // Samples on one side only hold no step.
    const std::vector<double> r{0, 1, 2, 3}, v{10, 10, 10, 10};
    EXPECT_FALSE(FitStep(r, v, false, 5, std::nullopt));
}

TEST(MeasureStages, BlocksAverageTheKnownPixelsOnly) {
    // 4 x 2 pixels in blocks of 2: the first block has one missing pixel, the second three.
    const std::vector<float> pixels{1, 3, 5, 7, 2, 4, 6, 8};
    const std::vector<uint8_t> missing{0, 1, 1, 1, 0, 0, 1, 0};
    ImageView view{pixels.data(), 4, 2, Sample::F32};
    view.missing = missing.data();
    Grid grid;
    std::vector<float> sums, row;
    std::vector<int32_t> counts;
    AverageBlocks(view, Background{.level = 1}, 2, grid, sums, row, counts);
    ASSERT_EQ(grid.values.size(), 2u);
    EXPECT_FLOAT_EQ(grid.values[0], (1 + 2 + 4) / 3.0f - 1);
    EXPECT_TRUE(std::isnan(grid.values[1]));  // most of it missing
}

TEST(MeasureStages, BlobsMergeTheirPartsAndDropSpecks) {
    // A ring with a part of it apart inside (its central spot), a second ring, and a speck.
    const Grid grid = GridOf({
        "..####..........",
        ".#....#.....###.",
        "#......#...#...#",
        "#..#...#...#...#",
        ".#....#.....###.",
        "..####..........",
        "..............#.",
    });
    const std::vector<Blob> groups = GroupsOf(grid, 1, 6).groups;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].blocks, 17);
    EXPECT_EQ(groups[0].bounds.x0, 0);
    EXPECT_EQ(groups[0].bounds.x1, 8);
    EXPECT_EQ(groups[0].bounds.y1, 6);
    EXPECT_EQ(groups[1].blocks, 10);
    // Within reach 2 the speck joins the second ring.
    const std::vector<Blob> within2 = GroupsOf(grid, 2, 6).groups;
    ASSERT_EQ(within2.size(), 2u);
    EXPECT_EQ(within2[1].blocks, 11);
    // A ring that seeing broke into two arcs, out of reach of each other, whose bounds only touch.
    const std::vector<Blob> arcs = GroupsOf(GridOf({
                                                "..####..",
                                                ".#....#.",
                                                "#.......",
                                                ".......#",
                                                ".#....#.",
                                                "..####..",
                                            }),
                                            1, 6)
                                       .groups;
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].blocks, 14);
}

// Blobs as a flood fill over the Chebyshev neighbourhood finds them: sizes and bounds, largest first.
std::vector<Blob> FloodBlobs(const Grid& grid, int32_t reach) {
    std::vector<int32_t> label(grid.values.size(), -1);
    std::vector<Blob> blobs;
    for (int32_t start = 0; start < int32_t(label.size()); ++start) {
        if (!(grid.values[size_t(start)] > 5) || label[size_t(start)] >= 0) continue;
        Blob b{0, {start % grid.width, start / grid.width, start % grid.width + 1, start / grid.width + 1}};
        std::vector<int32_t> todo{start};
        label[size_t(start)] = 0;
        while (!todo.empty()) {
            const int32_t at = todo.back(), x = at % grid.width, y = at / grid.width;
            todo.pop_back();
            ++b.blocks;
            b.bounds = {std::min(b.bounds.x0, x), std::min(b.bounds.y0, y), std::max(b.bounds.x1, x + 1), std::max(b.bounds.y1, y + 1)};
            for (int32_t ny = std::max(0, y - reach); ny <= std::min(grid.height - 1, y + reach); ++ny)
                for (int32_t nx = std::max(0, x - reach); nx <= std::min(grid.width - 1, x + reach); ++nx)
                    if (const int32_t n = ny * grid.width + nx; grid.values[size_t(n)] > 5 && label[size_t(n)] < 0)
                        label[size_t(n)] = 0, todo.push_back(n);
        }
        blobs.push_back(b);
    }
    std::stable_sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.blocks > b.blocks; });
    return blobs;
}

TEST(MeasureStages, BlobsAreWhatAFloodFillFinds) {
    std::mt19937 random(11);
    BlobBuffers buffers;  // kept from grid to grid, as the measurement keeps them
    for (const double density : {0.1, 0.3, 0.5})
        for (const int32_t reach : {1, 2, 3})
            for (int round = 0; round < 5; ++round) {
                Grid grid;
                grid.width = 23 + round, grid.height = 17 + 2 * round;
                std::bernoulli_distribution bright(density);
                for (int32_t i = 0; i < grid.width * grid.height; ++i) grid.values.push_back(bright(random) ? 10.0f : 0.0f);
                std::vector<Blob> blobs;
                std::vector<uint8_t> above;
                LabelBlobs(grid, 5, reach, blobs, above, buffers);
                const std::vector<Blob> expected = FloodBlobs(grid, reach);
                ASSERT_EQ(blobs.size(), expected.size()) << density << " " << reach << " " << round;
                for (size_t i = 0; i < blobs.size(); ++i) {
                    EXPECT_EQ(blobs[i].blocks, expected[i].blocks);
                    EXPECT_EQ(blobs[i].bounds.x0, expected[i].bounds.x0);
                    EXPECT_EQ(blobs[i].bounds.y0, expected[i].bounds.y0);
                    EXPECT_EQ(blobs[i].bounds.x1, expected[i].bounds.x1);
                    EXPECT_EQ(blobs[i].bounds.y1, expected[i].bounds.y1);
                }
            }
}

TEST(MeasureStages, OnlyRoundBlobsAreStars) {
    const MeasureParams params;
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool starLike;
    };
    const Case cases[] = {
        {"a ring",
         {"..........", "...####...", "..#....#..", ".#......#.", ".#......#.", ".#......#.", ".#......#.", "..#....#..", "...####...", ".........."},
         true},
        {"a page of text",
         {"..........", ".####.###.", "..........", ".###.####.", "..........", ".##.#####.", "..........", ".#####.##.", "..........", ".####.###."},
         false},
        {"a bar", {"..........", ".########.", ".########.", ".........."}, false},
        {"a ring cut by the left edge", {"##.......", "..#......", "...#.....", "...#.....", "...#.....", "...#.....", "..#......", "##......."}, true},
        {"a speck", {".....", ".##..", ".##..", "....."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid grid = GridOf(c.rows);
        const Groups g = GroupsOf(grid, 2, 1);
        ASSERT_EQ(g.groups.size(), 1u);
        EXPECT_EQ(StarLike(g.groups[0], grid, g.above, params), c.starLike);
    }
}

TEST(MeasureStages, TheStarAmongTheBlobs) {
    const MeasureParams params;
    const std::vector<std::string> ring = {"...####...", "..#....#..", ".#......#.", ".#......#.", "..#....#..", "...####..."};
    auto side = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
        return a;
    };
    const std::vector<std::string> edgeRing = {"..####..", ".#....#.", "#......#", "#......#", ".#....#.", "..####.."};
    const std::vector<std::string> blank(6, ".........."), bar = {"..........", "##########", "##########", "..........", "..........", ".........."};
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool faint;
        Reason reason;
    };
    const Case cases[] = {
        {"a ring beside a bar", side(side({".", ".", ".", ".", ".", "."}, ring), side(blank, bar)), false, Reason::None},
        {"two rings", side(side({".", ".", ".", ".", ".", "."}, ring), side(blank, ring)), false, Reason::TwoStars},
        {"two faint rings", side(side({".", ".", ".", ".", ".", "."}, ring), side(blank, ring)), true, Reason::TooNoisy},
        {"a ring at the edge", side(edgeRing, blank), false, Reason::CutByEdge},
        {"only a bar", side(blank, bar), false, Reason::NoStar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows{std::string(c.rows[0].size(), '.')};
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        rows.emplace_back(c.rows[0].size(), '.');
        const Grid grid = GridOf(rows);
        const Groups g = GroupsOf(grid, 2, 6);
        const Outcome<Blob> star = ChooseStar(g.groups, grid, g.above, c.faint, params);
        EXPECT_EQ(star ? Reason::None : star.Why(), c.reason);
    }
}

TEST(MeasureStages, BoundsGrowOverMissingBlocksBeside) {
    const Grid grid = GridOf({
        "........",
        "..##??..",
        "..##??..",
        "........",
    });
    const Bounds b = GrowIntoMissing(grid, {2, 1, 4, 3});
    EXPECT_EQ(b.x0, 2);
    EXPECT_EQ(b.x1, 6);
    EXPECT_EQ(b.y0, 1);
    EXPECT_EQ(b.y1, 3);
}

// Bars brighter than the sky along most of the border, as around a capture program's picture,
// and a gradient: the plane is the sky's.
TEST(MeasureStages, SkyUnderBrightBars) {
    const int32_t w = 200, h = 160;
    std::vector<float> pixels(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels[size_t(y) * w + size_t(x)] = (y < 12 || y >= h - 12 || (x < 30 && y < 60)) ? 228.0f : float(10 + 0.05 * x + ((x * 7 + y * 3) % 5) - 2);
    SkyBuffers buffers;
    const std::optional<Background> sky = MeasureBackground({pixels.data(), w, h, Sample::F32}, {0, 0, w, h}, 4, buffers);
    ASSERT_TRUE(sky);
    EXPECT_NEAR(sky->At(100, 80), 15, 0.5);
    EXPECT_NEAR(sky->slopeX, 0.05, 0.01);
    EXPECT_LT(sky->noise, 3);
}

}  // namespace
}  // namespace rz::measure
