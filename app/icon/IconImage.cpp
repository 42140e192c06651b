#include "app/icon/IconImage.h"

#include <cstddef>

namespace {

constexpr int32_t kWidth = 100;
constexpr int32_t kHeight = 102;

// Geometry in eighths of a pixel; each pixel averages a 4 x 4 grid of samples at the odd eighths,
// which softens the rings' edges against the black with integer arithmetic only.
constexpr int32_t kSub = 8;
constexpr int32_t kSamplesPerAxis = kSub / 2;
constexpr int32_t kSamples = kSamplesPerAxis * kSamplesPerAxis;

struct Ring {
    int32_t inner, outer;  // radii in pixels
};
constexpr Ring kRedRing{40, 48};
constexpr Ring kGreenRing{17, 24};

constexpr int32_t kRowBytes = (kWidth * 3 + 3) / 4 * 4;
constexpr int32_t kMaskRowBytes = (kWidth + 31) / 32 * 4;
constexpr int32_t kDirSize = 6 + 16;
constexpr int32_t kInfoSize = 40;
constexpr int32_t kPixelBytes = kRowBytes * kHeight + kMaskRowBytes * kHeight;

// The picture at any size: the rings' radii scale with the width, the design's being 100 pixels.
struct Canvas {
    int32_t width, height;
};

bool InRing(const Canvas& canvas, const Ring& ring, int32_t x, int32_t y) {
    const int64_t dx = x - canvas.width * kSub / 2, dy = y - canvas.height * kSub / 2;
    const int64_t d2 = dx * dx + dy * dy;
    const int64_t inner = int64_t(ring.inner) * canvas.width * kSub, outer = int64_t(ring.outer) * canvas.width * kSub;
    return d2 * 100 * 100 >= inner * inner && d2 * 100 * 100 <= outer * outer;
}

struct Coverage {
    int32_t red = 0, green = 0;
};

Coverage Sample(const Canvas& canvas, int32_t col, int32_t row) {
    Coverage c;
    for (int32_t sy = 0; sy < kSamplesPerAxis; ++sy) {
        for (int32_t sx = 0; sx < kSamplesPerAxis; ++sx) {
            const int32_t x = col * kSub + 2 * sx + 1, y = row * kSub + 2 * sy + 1;
            c.red += InRing(canvas, kRedRing, x, y);
            c.green += InRing(canvas, kGreenRing, x, y);
        }
    }
    return c;
}

uint8_t Level(int32_t samples) { return uint8_t((255 * samples + kSamples / 2) / kSamples); }

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

tk::Bitmap IconImage(int32_t width, int32_t height) {
    const Canvas canvas{width, height};
    tk::Bitmap image{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            const Coverage c = Sample(canvas, col, row);
            image.Pixels[size_t(row) * size_t(width) + size_t(col)] =
                uint32_t(Level(c.red)) << 16 | uint32_t(Level(c.green)) << 8;
        }
    return image;
}

tk::Bitmap MainIconImage() { return IconImage(kWidth, kHeight); }

std::vector<uint8_t> MakeMainIconFile() {
    const tk::Bitmap image = MainIconImage();
    std::vector<uint8_t> out;
    out.reserve(kDirSize + kInfoSize + kPixelBytes);

    // Icon directory with its single entry.
    Put16(out, 0);
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, 1);
    out.push_back(uint8_t(kWidth));
    out.push_back(uint8_t(kHeight));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, kInfoSize + kPixelBytes);
    Put32(out, kDirSize);

    // The image's header counts the colour rows and the mask rows together, hence twice the height.
    Put32(out, kInfoSize);
    Put32(out, kWidth);
    Put32(out, 2 * kHeight);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);  // uncompressed
    Put32(out, kPixelBytes);
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette counts unused

    // Colour rows bottom-up, blue-green-red.
    for (int32_t row = kHeight - 1; row >= 0; --row) {
        for (int32_t col = 0; col < kWidth; ++col) {
            const uint32_t pixel = image.At(col, row);
            out.push_back(uint8_t(pixel));
            out.push_back(uint8_t(pixel >> 8));
            out.push_back(uint8_t(pixel >> 16));
        }
        out.resize(out.size() + (kRowBytes - kWidth * 3));
    }
    // The mask is all clear: the black ground is part of the picture, so every pixel is opaque.
    out.resize(out.size() + size_t(kMaskRowBytes) * kHeight);
    return out;
}
