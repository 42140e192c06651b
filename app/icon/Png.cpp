/*
 * Repacks the pixels row by row from the top, three bytes each without padding, for the PNG
 * writer.
 */
#include "app/icon/Png.h"

#include "stb/PngWrite.h"

std::vector<uint8_t> EncodePng(const tk::Bitmap& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(image.Width) * size_t(image.Height) * 3);
    for (int32_t y = 0; y < image.Height; ++y)
        for (int32_t x = 0; x < image.Width; ++x) {
            const uint32_t p = image.At(x, y);
            // Red goes first: 0x00FF8000 becomes FF, 80, 00.
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    return WritePngRgb(rgb.data(), image.Width, image.Height);
}
