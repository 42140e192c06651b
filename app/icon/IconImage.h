#pragma once
// The application icon, drawn by code and written out as a Windows icon file.
#include <cstdint>
#include <vector>

// The complete .ico file: one 100 x 102 image in 24-bit colour with a one-bit mask, a red ring
// with a smaller green ring centred inside it on an opaque black ground.
std::vector<uint8_t> MakeMainIconFile();
