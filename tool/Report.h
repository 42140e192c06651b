#pragma once
// One line per measured file: for people, or as a JSON object.
#include <string>

#include "measure/Measure.h"

namespace rz::measure {

std::string TextLine(const std::string& file, const Result& r);
std::string JsonLine(const std::string& file, const Result& r);

}  // namespace rz::measure
