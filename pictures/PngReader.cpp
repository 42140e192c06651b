#include <stb_image.h>

#include <limits>
#include <memory>

#include "pictures/Picture.h"

namespace rz::measure {

namespace {

// stb_image takes a chunk's length on trust and allocates it before reading: a damaged length asks
// for gigabytes. In a PNG file every chunk (length, type, data, CRC) lies within the file.
bool ChunksWithin(std::span<const uint8_t> bytes) {
    for (size_t at = 8; at + 12 <= bytes.size();) {  // past the signature
        const size_t length = size_t(bytes[at]) << 24 | size_t(bytes[at + 1]) << 16 | size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12) return false;
        at += 12 + length;
    }
    return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, Picture& picture, std::string& error) {
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
        error = "file too large";
        return false;
    }
    const auto* data = bytes.data();
    const auto size = int(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        error = std::string("invalid PNG: ") + stbi_failure_reason();
        return false;
    }
    if (!ChunksWithin(bytes)) {
        error = "invalid PNG: a chunk runs past the end of the file";
        return false;
    }
    Empty(picture);
    picture.width = w, picture.height = h;
    if (int64_t(w) * h > kMaxPixels) return true;  // the measurement refuses it by its size
    const bool deep = stbi_is_16_bit_from_memory(data, size);
    std::unique_ptr<void, void (*)(void*)> pixels(
        deep ? static_cast<void*>(stbi_load_16_from_memory(data, size, &w, &h, &channels, 0))
             : static_cast<void*>(stbi_load_from_memory(data, size, &w, &h, &channels, 0)),
        stbi_image_free);
    if (!pixels) {
        error = std::string("invalid PNG: ") + stbi_failure_reason();
        return false;
    }
    const size_t n = size_t(w) * size_t(h);
    auto sample = [&](size_t i) -> float {
        return deep ? float(static_cast<const uint16_t*>(pixels.get())[i]) : float(static_cast<const uint8_t*>(pixels.get())[i]);
    };
    if (channels >= 3) {  // colour: the mean of red, green and blue; alpha is left out
        picture.sample = Sample::F32;
        picture.f32.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t at = i * size_t(channels);
            picture.f32[i] = (sample(at) + sample(at + 1) + sample(at + 2)) / 3;
        }
    } else if (deep) {  // grey, with or without alpha
        picture.sample = Sample::U16;
        picture.u16.resize(n);
        for (size_t i = 0; i < n; ++i) picture.u16[i] = static_cast<const uint16_t*>(pixels.get())[i * size_t(channels)];
    } else {
        picture.sample = Sample::U8;
        picture.u8.resize(n);
        for (size_t i = 0; i < n; ++i) picture.u8[i] = static_cast<const uint8_t*>(pixels.get())[i * size_t(channels)];
    }
    return true;
}

}  // namespace rz::measure
