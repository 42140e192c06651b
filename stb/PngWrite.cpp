/*
 * Turns packed 8-bit pixels, RGB or grey, into a PNG file held in memory: both public functions
 * pass their channel count to one helper, which collects what stb_image_write produces.
 */
#include "stb/PngWrite.h"

#include <stb_image_write.h>

namespace {

std::vector<uint8_t> WritePng(const uint8_t* pixels, int width, int height, int channels) {
    std::vector<uint8_t> file;
    // Rows must follow each other without padding: 10 RGB pixels take 30 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &file, width, height, channels, pixels, width * channels);
    return file;
}

}  // namespace

std::vector<uint8_t> WritePngRgb(const uint8_t* rgb, int width, int height) { return WritePng(rgb, width, height, 3); }

std::vector<uint8_t> WritePngGrey(const uint8_t* grey, int width, int height) { return WritePng(grey, width, height, 1); }
