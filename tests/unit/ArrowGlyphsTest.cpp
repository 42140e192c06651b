#include "panel/ArrowGlyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kSize = 27;
constexpr ArrowDirection kDirections[] = {ArrowDirection::Left, ArrowDirection::Up, ArrowDirection::Right,
                                          ArrowDirection::Down};

std::string Name(ArrowDirection d) {
    switch (d) {
        case ArrowDirection::Left: return "left";
        case ArrowDirection::Up: return "up";
        case ArrowDirection::Right: return "right";
        case ArrowDirection::Down: return "down";
    }
    return "?";
}

int Grey(ArrowDirection d, int x, int y) { return int(ArrowGlyph(d).At(x, y) & 0xFF); }

bool InCornerZone(int x, int y, int depth) {
    const bool nearX = x < depth || x >= kSize - depth;
    const bool nearY = y < depth || y >= kSize - depth;
    return nearX && nearY;
}

// Each glyph is made once and kept, a grey image of 27 by 27 pixels.
TEST(ArrowGlyphs, AreGreyscaleImagesOf27By27PixelsBuiltOnce) {
    for (ArrowDirection d : kDirections) {
        SCOPED_TRACE(Name(d));
        const tk::Bitmap& image = ArrowGlyph(d);
        EXPECT_EQ(&image, &ArrowGlyph(d));
        ASSERT_EQ(image.Width, kSize);
        ASSERT_EQ(image.Height, kSize);
        ASSERT_EQ(image.Pixels.size(), size_t(kSize * kSize));
        for (uint32_t pixel : image.Pixels) {
            const uint32_t b = pixel & 0xFF;
            ASSERT_EQ(pixel, b * 0x010101u) << std::hex << pixel;
        }
    }
}

// The up arrow's bounds with their anti-aliased fringe: the head over rows 5 to 14, the shaft's
// columns over rows 15 to 19.
bool NearUpArrow(int x, int y) {
    return (y >= 5 && y <= 14 && x >= 4 && x <= 22) || (y >= 15 && y <= 19 && x >= 9 && x <= 17);
}

// The tile every arrow lies on: white (the transparent colour) only where the rounding cuts the
// corners, the two pixels beside each corner blending the rim into the white (lighter than the rim,
// yet not transparent), a mid-grey rim along the straight edges, and near black around the arrow.
TEST(ArrowGlyphs, TileHasRoundedAntiAliasedCornersAMidGreyRimAndADarkFace) {
    struct Corner {
        ArrowDirection d;
        int x, y, grey;
    };
    const Corner corners[] = {
        {ArrowDirection::Left, 0, 0, 255},   {ArrowDirection::Left, 26, 0, 255},
        {ArrowDirection::Left, 0, 26, 255},  {ArrowDirection::Left, 26, 26, 255},
        {ArrowDirection::Up, 0, 0, 255},     {ArrowDirection::Up, 26, 0, 255},
        {ArrowDirection::Up, 0, 26, 255},    {ArrowDirection::Up, 26, 26, 255},
        {ArrowDirection::Right, 0, 0, 255},  {ArrowDirection::Right, 26, 0, 255},
        {ArrowDirection::Right, 0, 26, 255}, {ArrowDirection::Right, 26, 26, 255},
        {ArrowDirection::Down, 0, 0, 254},   {ArrowDirection::Down, 26, 0, 255},
        {ArrowDirection::Down, 0, 26, 255},  {ArrowDirection::Down, 26, 26, 255},
    };
    for (const Corner& c : corners)
        EXPECT_EQ(Grey(c.d, c.x, c.y), c.grey) << Name(c.d) << " at " << c.x << "," << c.y;

    const tk::Point nextToCorners[] = {{1, 0},  {2, 0},  {0, 1},  {0, 2},  {25, 0},  {24, 0},  {26, 1},  {26, 2},
                                       {1, 26}, {2, 26}, {0, 25}, {0, 24}, {25, 26}, {24, 26}, {26, 25}, {26, 24}};
    for (ArrowDirection d : kDirections) {
        SCOPED_TRACE(Name(d));
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (Grey(d, x, y) == 255) {
                    EXPECT_TRUE(InCornerZone(x, y, 3)) << "white at " << x << "," << y;
                }
        for (const tk::Point& e : nextToCorners) {
            EXPECT_GT(Grey(d, e.X, e.Y), 99) << e.X << "," << e.Y;
            EXPECT_LT(Grey(d, e.X, e.Y), 254) << e.X << "," << e.Y;
        }
        for (int i = 3; i < kSize - 3; ++i)
            for (int grey : {Grey(d, i, 0), Grey(d, i, kSize - 1), Grey(d, 0, i), Grey(d, kSize - 1, i)}) {
                EXPECT_GE(grey, 50) << "rim at " << i;
                EXPECT_LE(grey, 99) << "rim at " << i;
            }
    }
    // The face, shown on the up arrow; the others are the same tile turned (below).
    for (int y = 1; y < kSize - 1; ++y)
        for (int x = 1; x < kSize - 1; ++x)
            if (!InCornerZone(x, y, 4) && !NearUpArrow(x, y)) {
                EXPECT_LE(Grey(ArrowDirection::Up, x, y), 45) << x << "," << y;
            }
}

// Rows of the up arrow's white (254 or 255) pixels: a one-pixel tip at (13, 6) widening by one
// pixel each side per row to the base, columns 5 to 21 on row 14, then the shaft, columns 9 to 17
// on rows 15 to 19. No other row has any.
struct Span {
    int row, first, last;
};
constexpr Span kUpHead[] = {{6, 13, 13}, {7, 12, 14}, {8, 11, 15}, {9, 10, 16}, {10, 9, 17},
                            {11, 8, 18}, {12, 7, 19}, {13, 6, 20}, {14, 5, 21}};
constexpr Span kUpShaft[] = {{15, 9, 17}, {16, 9, 17}, {17, 9, 17}, {18, 9, 17}, {19, 9, 17}};

const Span* UpArrowRow(int y) {
    for (const Span& s : kUpHead)
        if (s.row == y) return &s;
    for (const Span& s : kUpShaft)
        if (s.row == y) return &s;
    return nullptr;
}

// White exactly on the arrow's rows, and the head's slanted edges and its tip fading from the tile
// into the arrow.
TEST(ArrowGlyphs, UpArrowShapeWithAntiAliasedHead) {
    for (int y = 0; y < kSize; ++y) {
        const Span* span = UpArrowRow(y);
        for (int x = 0; x < kSize; ++x) {
            const int grey = Grey(ArrowDirection::Up, x, y);
            if (span != nullptr && x >= span->first && x <= span->last) {
                EXPECT_GE(grey, 254) << x << "," << y;
            } else if (!InCornerZone(x, y, 3)) {
                EXPECT_LT(grey, 254) << x << "," << y;
            }
        }
    }
    auto expectFringe = [](int x, int y) {
        const int grey = Grey(ArrowDirection::Up, x, y);
        EXPECT_GT(grey, 45) << x << "," << y;
        EXPECT_LT(grey, 254) << x << "," << y;
    };
    expectFringe(13, 5);
    for (const Span& s : kUpHead) {
        expectFringe(s.first - 1, s.row);
        expectFringe(s.last + 1, s.row);
    }
}

// (x, y) after a quarter turn clockwise about the centre pixel (13, 13).
void TurnClockwise(int& x, int& y) {
    const int oldX = x;
    x = kSize - 1 - y;
    y = oldX;
}

TEST(ArrowGlyphs, OtherArrowsAreTheUpArrowTurned) {
    struct Case {
        ArrowDirection d;
        int quarterTurns;
    };
    const Case cases[] = {{ArrowDirection::Right, 1}, {ArrowDirection::Down, 2}, {ArrowDirection::Left, 3}};
    for (const Case& c : cases) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                int tx = x, ty = y;
                for (int i = 0; i < c.quarterTurns; ++i) TurnClockwise(tx, ty);
                if (c.d == ArrowDirection::Down && tx == 0 && ty == 0) continue;  // its one 254 corner
                EXPECT_EQ(Grey(c.d, tx, ty), Grey(ArrowDirection::Up, x, y))
                    << Name(c.d) << " at " << tx << "," << ty << " from up at " << x << "," << y;
            }
        }
    }
}

}  // namespace
