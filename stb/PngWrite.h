#pragma once
// An 8-bit picture as the bytes of a PNG file, through stb_image_write.
#include <cstdint>
#include <vector>

std::vector<uint8_t> WritePngRgb(const uint8_t* rgb, int width, int height);
std::vector<uint8_t> WritePngGrey(const uint8_t* grey, int width, int height);
