#pragma once
// One line per measured file: for people, or as a JSON object.
#include <optional>
#include <string>

#include "measure/Coma.h"
#include "measure/Measure.h"

namespace rz::measure {

// With the coma in waves where the optics were known (none: the line leaves it out, the JSON gives null).
std::string TextLine(const std::string& file, const Result& r, const std::optional<Coma>& coma = std::nullopt);
std::string JsonLine(const std::string& file, const Result& r, const std::optional<Coma>& coma = std::nullopt);

// The line of a frame measured with these optics, as text or JSON.
std::string ReportLine(const std::string& file, const Result& r, const Optics& optics, bool json);

}  // namespace rz::measure
