/*
 * Encodes rows packed without padding, 3 bytes a pixel; the callback appends what stb_image_write
 * hands over.
 */
#include "stb/PngWrite.h"

#include <stb_image_write.h>

std::vector<uint8_t> WritePngRgb(const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> file;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &file, width, height, 3, rgb, width * 3);
    // Empty when the encoding failed.
    return file;
}
