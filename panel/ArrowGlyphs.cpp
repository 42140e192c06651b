#include "panel/ArrowGlyphs.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

// The glyphs are drawn by code rather than stored. All geometry is in sixteenths of a pixel and
// every pixel averages an 8 x 8 grid of samples at the odd sixteenths, so the anti-aliasing is
// pure integer arithmetic and comes out identical on every compiler.
namespace {

constexpr int32_t kSize = 27;
constexpr int32_t kSub = 16;
constexpr int32_t kSamplesPerAxis = kSub / 2;
constexpr int32_t kSamples = kSamplesPerAxis * kSamplesPerAxis;
constexpr int32_t kCentre = kSize * kSub / 2;  // the middle of pixel (13, 13)

// The bottom-left pixel's colour, pure white, is the button's transparent colour: only the corners
// outside the rounding are exactly 255, so the face shows through there and nowhere else. The
// arrow is 254 instead, which is drawn, so it stays white over any face colour and under the
// button's hot and pressed effects. Every blend of the arrow with the tile, or of the rim with
// the white corners, stays below both values.
constexpr int32_t kOutside = 255;
constexpr int32_t kArrow = 254;
constexpr int32_t kRim = 80;
constexpr int32_t kTileEdge = 45;  // the tile darkens from this at its inner corners to 0 in the middle

// Corner radii: 3.5 pixels outside keeps the very corner pixel entirely outside, hence pure white;
// the tile's own rounding is the same curve one rim width further in.
constexpr int32_t kOuterRadius = 56;
constexpr int32_t kInnerRadius = kOuterRadius - kSub;

bool InRoundedSquare(int32_t x, int32_t y, int32_t inset, int32_t radius) {
    const int32_t lo = inset;
    const int32_t hi = kSize * kSub - inset;
    if (x < lo || x > hi || y < lo || y > hi) return false;
    const int32_t dx = x - std::clamp(x, lo + radius, hi - radius);
    const int32_t dy = y - std::clamp(y, lo + radius, hi - radius);
    return dx * dx + dy * dy <= radius * radius;
}

// The up arrow: a head from its apex on the top edge of row 5 to its base on the bottom edge of
// row 14, 19 pixels wide there, on a shaft covering columns 9 to 17 and rows 15 to 19. The apex and
// the base width put the fully white pixels exactly on the tip (13, 6) and on columns 5 to 21 of
// the base row; the slanted edges are the only anti-aliased parts of the arrow.
constexpr int32_t kApexY = 5 * kSub;
constexpr int32_t kBaseY = 15 * kSub;
constexpr int32_t kBaseHalfWidth = 9 * kSub + kSub / 2;
constexpr int32_t kShaftLeft = 9 * kSub, kShaftRight = 18 * kSub, kTailY = 20 * kSub;

bool InUpArrow(int32_t x, int32_t y) {
    if (y >= kApexY && y < kBaseY)
        return std::abs(x - kCentre) * (kBaseY - kApexY) <= kBaseHalfWidth * (y - kApexY);
    return y >= kBaseY && y < kTailY && x >= kShaftLeft && x < kShaftRight;
}

int32_t TileGrey(int32_t col, int32_t row) {
    const int32_t dc = col - kSize / 2, dr = row - kSize / 2;
    constexpr int32_t farthest = 2 * (kSize / 2 - 1) * (kSize / 2 - 1);  // the tile's inner corner pixels
    return kTileEdge * (dc * dc + dr * dr) / farthest;
}

uint32_t Grey(int32_t v) { return uint32_t(v) * 0x010101u; }

tk::Bitmap DrawUp() {
    tk::Bitmap image{kSize, kSize, std::vector<uint32_t>(size_t(kSize) * kSize)};
    for (int32_t row = 0; row < kSize; ++row) {
        for (int32_t col = 0; col < kSize; ++col) {
            int32_t sum = 0;
            for (int32_t sy = 0; sy < kSamplesPerAxis; ++sy) {
                for (int32_t sx = 0; sx < kSamplesPerAxis; ++sx) {
                    const int32_t x = col * kSub + 2 * sx + 1, y = row * kSub + 2 * sy + 1;
                    if (!InRoundedSquare(x, y, 0, kOuterRadius)) sum += kOutside;
                    else if (!InRoundedSquare(x, y, kSub, kInnerRadius)) sum += kRim;
                    else if (InUpArrow(x, y)) sum += kArrow;
                    else sum += TileGrey(col, row);
                }
            }
            image.Pixels[size_t(row) * kSize + col] = Grey((sum + kSamples / 2) / kSamples);
        }
    }
    return image;
}

// A quarter turn clockwise about the centre pixel: what pointed up now points right.
tk::Bitmap TurnClockwise(const tk::Bitmap& src) {
    tk::Bitmap dst = src;
    for (int32_t row = 0; row < kSize; ++row)
        for (int32_t col = 0; col < kSize; ++col)
            dst.Pixels[size_t(col) * kSize + (kSize - 1 - row)] = src.At(col, row);
    return dst;
}

std::array<tk::Bitmap, 4> DrawAll() {
    std::array<tk::Bitmap, 4> glyphs;
    auto glyph = [&glyphs](ArrowDirection d) -> tk::Bitmap& { return glyphs[size_t(d)]; };
    glyph(ArrowDirection::Up) = DrawUp();
    glyph(ArrowDirection::Right) = TurnClockwise(glyph(ArrowDirection::Up));
    glyph(ArrowDirection::Down) = TurnClockwise(glyph(ArrowDirection::Right));
    glyph(ArrowDirection::Left) = TurnClockwise(glyph(ArrowDirection::Down));
    // The down glyph's top-left corner pixel is 254, a near-white dot drawn where the other corners
    // let the face through: part of the artwork, kept on purpose.
    glyph(ArrowDirection::Down).Pixels[0] = Grey(kArrow);
    return glyphs;
}

}  // namespace

const tk::Bitmap& ArrowGlyph(ArrowDirection d) {
    static const std::array<tk::Bitmap, 4> glyphs = DrawAll();
    return glyphs[size_t(d)];
}
