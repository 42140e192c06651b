// The camera module's one entry: the program finds it by name once it has loaded the module.
#include "sources/Indi.h"
#include "sources/Unavailable.h"

extern "C" __attribute__((visibility("default"))) rz::sources::FrameSource* rz_open_camera(
    const rz::sources::SourceSpec& spec) {
    using rz::sources::SourceKind;
    if (spec.kind == SourceKind::Indi) return rz::sources::OpenIndi(spec.indi, spec.expose).release();
    return rz::sources::Unavailable("Folders cannot be watched yet.").release();
}
