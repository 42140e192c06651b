// The camera module's one entry: the Collimation window finds it by name once it has loaded the module.
#include "modules/Module.h"
#include "sources/Folder.h"
#include "sources/NamedSource.h"
#include "sources/Unavailable.h"
#ifdef RZ_HAVE_INDI
#include "sources/Indi.h"
#endif

RZ_MODULE_ENTRY rz::sources::FrameSource* rz_open_camera(const rz::sources::NamedSource& named) {
    using rz::sources::SourceKind;
    if (named.kind == SourceKind::Folder) return rz::sources::OpenFolder(named.folder).release();
#ifdef RZ_HAVE_INDI
    return rz::sources::OpenIndi(named.indi, named.expose).release();
#else
    return rz::sources::Unavailable("This build reads no INDI camera: it was built without INDI's client library.").release();
#endif
}
