#pragma once
// Loads a part of the Linux program that lives in a module of its own, with the libraries only it
// needs: beside the program in the build tree and the tarball, in the library folder once
// installed. A module is loaded once and kept, since what it made is in use until the program ends.
#include <string>

// How a module declares an entry: by its plain name, the only symbol the module shows.
#define RZ_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// The entry named in the module file; null, with the reason in error, when there is none.
void* ModuleEntry(const char* file, const char* entry, std::string& error);
