#pragma once
// Opens a folder or an INDI camera for the program. On Linux their code, with the FITS and INDI
// libraries it needs, lives in a module loaded on first use: a run that never measures a camera
// loads none of those libraries.
#include <memory>

#include "sources/FrameSource.h"
#include "sources/NamedSource.h"

namespace rz::sources {

// Never empty: where the source cannot be opened, a source that says why.
std::unique_ptr<FrameSource> OpenCamera(const NamedSource& named);

}  // namespace rz::sources
