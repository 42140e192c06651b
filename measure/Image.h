#pragma once
// Frames as the measurement reads them: a view of samples in memory, and an image that owns them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "measure/Optics.h"

namespace rz::measure {

enum class Sample { U8, U16, F32 };

// A frame as it lies in memory: rows of `width` samples, one after another.
struct ImageView {
    const void* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    Sample sample = Sample::U8;
    // One byte per pixel, non-zero where the pixel is not the scene's (our own outline drawn over
    // it, or one of our windows): missing data, never a value. None when every pixel is the scene's.
    const uint8_t* missing = nullptr;
};

// A frame that owns its samples, in one of the three kinds.
struct Image {
    int32_t width = 0, height = 0;
    Sample sample = Sample::U8;
    std::vector<uint8_t> u8;
    std::vector<uint16_t> u16;
    std::vector<float> f32;
    // What the frame's file or its camera told of the optics; nothing for a screen's frame.
    Optics optics;

    // An image too large to measure keeps its size and no samples: the measurement refuses it.
    ImageView View() const {
        const void* data = sample == Sample::U8 ? static_cast<const void*>(u8.data())
                           : sample == Sample::U16 ? static_cast<const void*>(u16.data())
                                                   : static_cast<const void*>(f32.data());
        return {u8.empty() && u16.empty() && f32.empty() ? nullptr : data, width, height, sample};
    }
    double At(int32_t x, int32_t y) const {
        const size_t i = size_t(y) * size_t(width) + size_t(x);
        return sample == Sample::U8 ? u8[i] : sample == Sample::U16 ? u16[i] : f32[i];
    }
};

}  // namespace rz::measure
