#include "sources/Camera.h"
#include "sources/Folder.h"
#include "sources/Unavailable.h"

namespace rz::sources {

// Windows: one executable and nothing beside it, so the folder's code is built in; INDI is a Linux
// service.
std::unique_ptr<FrameSource> OpenCamera(const NamedSource& named) {
    if (named.kind == SourceKind::Folder) return OpenFolder(named.folder);
    return Unavailable("INDI cameras are read by Reruzere on Linux; this build reads the screen and folders.");
}

}  // namespace rz::sources
