/*
 * Passes a source's description to the camera module's entry and takes ownership of the raw
 * pointer that comes back.
 */
#include "modules/Module.h"
#include "sources/Camera.h"
#include "sources/Unavailable.h"

namespace rz::sources {

std::unique_ptr<FrameSource> OpenCamera(const NamedSource& named) {
    using OpenFunction = FrameSource* (*)(const NamedSource&);
    static OpenFunction open = nullptr;
    std::string error;
    // Only a found entry is kept, so a failed lookup is tried again on the next call.
    if (!open) open = reinterpret_cast<OpenFunction>(ModuleEntry("reruzere-sources.so", "rz_open_camera", error));
    if (!open) return Unavailable("Folders and cameras cannot be read: " + error + ".");
    return std::unique_ptr<FrameSource>(open(named));
}

}  // namespace rz::sources
