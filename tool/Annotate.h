#pragma once
// The measured frame as a picture: the grey frame stretched to 8 bits, the fitted disc in red,
// the shadow in lime, and an arrow from the disc's centre ten times as long as the offset.
#include <cstdint>
#include <vector>

#include "measure/Measure.h"

namespace rz::measure {

// An RGB PNG file's bytes.
std::vector<uint8_t> AnnotatedPng(const ImageView& image, const Result& result);

}  // namespace rz::measure
