#pragma once
// Frames from a camera on an INDI server (Linux). The source connects on a thread of its own and
// never blocks its reader on the network; it comes back by itself when the server does.
#include <memory>
#include <optional>

#include "sources/FrameSource.h"
#include "sources/NamedSource.h"

namespace rz::sources {

// With `exposeSeconds`, the source asks the camera for each exposure itself, the next as soon as a
// frame arrived; without, it only listens to the frames other clients ask for and changes nothing
// on the camera.
std::unique_ptr<FrameSource> OpenIndi(const IndiAddress& address, std::optional<double> exposeSeconds);

}  // namespace rz::sources
