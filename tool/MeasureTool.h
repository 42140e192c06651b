#pragma once
// reruzere-measure: measures each file given and prints one line for it.
#include <ostream>
#include <string>
#include <vector>

namespace rz::measure {

// The exit code: 0 when every file was measured, 1 when a star was not found in some file, 2 for
// bad usage or a file that could not be read (the other files are measured all the same).
int RunMeasureTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rz::measure
