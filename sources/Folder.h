#pragma once
// Frames from a folder that a capture program saves into: each new PNG or FITS file, read once it
// is complete. Files already in the folder when the watch starts are not read.
#include <memory>
#include <string>

#include "sources/FrameSource.h"

namespace rz::sources {

// Never fails: a folder that is missing is reported by State() and watched once it appears.
std::unique_ptr<FrameSource> OpenFolder(const std::string& dir);

}  // namespace rz::sources
