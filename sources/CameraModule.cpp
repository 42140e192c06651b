#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "sources/Camera.h"
#include "sources/Unavailable.h"

namespace rz::sources {
namespace {

using OpenFunction = FrameSource* (*)(const NamedSource&);

// The folder the running program lies in.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    const std::string program(path, size_t(n));
    return program.substr(0, program.rfind('/'));
}

// Beside the program in the build tree; in the library folder once installed. Loaded once, and
// kept: the sources it made are in use until the program ends.
OpenFunction Load(std::string& error) {
    static OpenFunction open = nullptr;
    if (open) return open;
    const std::string folder = ProgramFolder();
    for (const std::string& path : {folder + "/" RZ_CAMERA_MODULE, folder + "/" RZ_CAMERA_MODULE_FROM_PROGRAM}) {
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            if (access(path.c_str(), F_OK) == 0) error = dlerror();
            continue;
        }
        open = reinterpret_cast<OpenFunction>(dlsym(module, "rz_open_camera"));
        if (open) return open;
        error = path + " is not Reruzere's camera module";
    }
    if (error.empty()) error = std::string(RZ_CAMERA_MODULE) + " is missing beside the program";
    return nullptr;
}

}  // namespace

std::unique_ptr<FrameSource> OpenCamera(const NamedSource& named) {
    std::string error;
    const OpenFunction open = Load(error);
    if (!open) return Unavailable("Folders and cameras cannot be read: " + error + ".");
    return std::unique_ptr<FrameSource>(open(named));
}

}  // namespace rz::sources
