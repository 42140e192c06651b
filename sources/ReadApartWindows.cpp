// Windows has no fork: a child there is a program started afresh, and the frame is decoded in the
// program itself (sources/README.md says why).
#include "sources/ReadApart.h"

namespace rz::sources {

bool ReadApart(const Reader& read, measure::Picture& picture, std::string& error) { return read(picture, error); }

}  // namespace rz::sources
