#include "app/icon/IconImage.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr int kWidth = 100, kHeight = 102;
constexpr size_t kHeaderBytes = 6 + 16 + 40;
constexpr size_t kRowBytes = 300;     // 100 pixels of 3 bytes, already a multiple of 4
constexpr size_t kMaskRowBytes = 16;  // 100 bits padded to 4-byte units

uint32_t Read(const std::vector<uint8_t>& file, size_t offset, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | file.at(offset + size_t(i));
    return v;
}

struct Rgb {
    int r, g, b;
};

// (x, y) counted from the top-left; the file stores its rows bottom-up in blue-green-red order.
Rgb PixelAt(const std::vector<uint8_t>& file, int x, int y) {
    const size_t at = kHeaderBytes + size_t(kHeight - 1 - y) * kRowBytes + size_t(x) * 3;
    return {file.at(at + 2), file.at(at + 1), file.at(at)};
}

TEST(MainIcon, FileLayout) {
    const std::vector<uint8_t> file = MakeMainIconFile();
    const size_t pixelBytes = kRowBytes * kHeight + kMaskRowBytes * kHeight;
    ASSERT_EQ(file.size(), kHeaderBytes + pixelBytes);
    struct Field {
        const char* name;
        size_t offset;
        int bytes;
        uint32_t value;
    };
    const Field fields[] = {
        {"reserved", 0, 2, 0},
        {"type icon", 2, 2, 1},
        {"image count", 4, 2, 1},
        {"entry width", 6, 1, kWidth},
        {"entry height", 7, 1, kHeight},
        {"entry colour count", 8, 1, 0},
        {"entry reserved", 9, 1, 0},
        {"entry planes", 10, 2, 1},
        {"entry bits per pixel", 12, 2, 24},
        {"entry bytes", 14, 4, uint32_t(40 + pixelBytes)},
        {"entry offset", 18, 4, 22},
        {"header size", 22, 4, 40},
        {"width", 26, 4, kWidth},
        {"height of colour and mask", 30, 4, 2 * kHeight},
        {"planes", 34, 2, 1},
        {"bits per pixel", 36, 2, 24},
        {"compression", 38, 4, 0},
        {"image bytes", 42, 4, uint32_t(pixelBytes)},
        {"palette colours", 54, 4, 0},
    };
    for (const Field& f : fields) EXPECT_EQ(Read(file, f.offset, f.bytes), f.value) << f.name;
}

TEST(MainIcon, MaskKeepsEveryPixelOpaque) {
    const std::vector<uint8_t> file = MakeMainIconFile();
    const size_t maskStart = kHeaderBytes + kRowBytes * kHeight;
    ASSERT_EQ(file.size() - maskStart, kMaskRowBytes * kHeight);
    for (size_t i = maskStart; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << "mask byte " << i - maskStart;
}

// Pixels at a given distance from the centre (50, 51) along each of the four axes: black in the
// middle, the green ring from 17 to 24 pixels out, black again, the red ring from 40 to 48, then
// the black ground to the image's edges.
TEST(MainIcon, RingsAtTheirRadii) {
    const std::vector<uint8_t> file = MakeMainIconFile();
    struct Band {
        int from, to;  // distances from the centre
        Rgb colour;
    };
    const Band bands[] = {
        {0, 17, {0, 0, 0}}, {17, 24, {0, 255, 0}}, {24, 40, {0, 0, 0}}, {40, 48, {255, 0, 0}}, {48, 50, {0, 0, 0}},
    };
    for (const Band& band : bands) {
        for (int d = band.from; d < band.to; ++d) {
            // The pixel spanning distances d..d+1 from the centre, right, left, down and up.
            const int spots[][2] = {{50 + d, 51}, {49 - d, 51}, {50, 51 + d}, {50, 50 - d}};
            for (const auto& s : spots) {
                const Rgb p = PixelAt(file, s[0], s[1]);
                EXPECT_EQ(p.r, band.colour.r) << s[0] << "," << s[1];
                EXPECT_EQ(p.g, band.colour.g) << s[0] << "," << s[1];
                EXPECT_EQ(p.b, band.colour.b) << s[0] << "," << s[1];
            }
        }
    }
}

// Every pixel is a shade of red, a shade of green or black: the rings never touch and nothing is blue.
TEST(MainIcon, OnlyRedGreenAndBlack) {
    const std::vector<uint8_t> file = MakeMainIconFile();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = PixelAt(file, x, y);
            ASSERT_EQ(p.b, 0) << x << "," << y;
            ASSERT_TRUE(p.r == 0 || p.g == 0) << x << "," << y;
        }
    }
    for (const auto& corner : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
        const Rgb p = PixelAt(file, corner.first, corner.second);
        EXPECT_EQ(p.r + p.g + p.b, 0) << corner.first << "," << corner.second;
    }
}

}  // namespace
