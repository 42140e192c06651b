#pragma once
// A source that cannot give frames in this build or on this machine, and says why.
#include <memory>
#include <string>

#include "sources/FrameSource.h"

namespace rz::sources {

std::unique_ptr<FrameSource> Unavailable(std::string sentence);

}  // namespace rz::sources
