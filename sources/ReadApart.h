#pragma once
// A frame decoded in a child process, so that a fault in a reader's library (CFITSIO, stb_image)
// on a damaged file ends the child, not the program: the frame is then one that could not be read,
// and the folder or the camera goes on. The headers are checked before the libraries see them
// (pictures/FitsScan.h); this is the guard for what no check foresaw. Linux forks for each
// frame (2 ms at the program's size, against the 27 ms from a frame saved to its caption:
// bench/RESULTS.md); Windows has no fork and decodes in the program itself (sources/README.md).
#include <functional>
#include <string>

#include "pictures/Picture.h"

namespace rz::sources {

// Runs `read` in a child and gives back its picture, or false with its cause, or with what ended
// it: a signal, or a child that took longer than 10 s.
using Reader = std::function<bool(measure::Picture& picture, std::string& error)>;
bool ReadApart(const Reader& read, measure::Picture& picture, std::string& error);

}  // namespace rz::sources
