/*
 * Finds a module by trying two folders relative to the executable, not the working directory, and
 * returns the address of one named symbol in it.
 */
#include "modules/Module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

// The folder the running program lies in, with its closing slash.
std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the returned length bounds the string.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    const std::string program(path, size_t(n));
    return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

void* ModuleEntry(const char* file, const char* entry, std::string& error) {
    const std::string folder = ProgramFolder();
    for (const char* place : {"", RZ_MODULES_FROM_PROGRAM "/"}) {
        const std::string path = folder + place + file;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // A file absent from one folder is no error yet; only one that exists but fails to
            // load records the loader's reason.
            if (access(path.c_str(), F_OK) == 0) error = dlerror();
            continue;
        }
        // The handle is never closed, which keeps the returned address valid.
        if (void* found = dlsym(module, entry)) return found;
        error = path + " has no " + entry;
    }
    if (error.empty()) error = std::string(file) + " is missing beside the program";
    return nullptr;
}
