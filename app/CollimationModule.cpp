/*
 * Finds the module's two entries by name and calls them through cast pointers, which the compiler
 * cannot check against the signatures in CollimationEntry.cpp; a failed lookup gives null.
 */
#include "app/Collimation.h"
#include "app/ScreenReaderModule.h"
#include "modules/Module.h"

namespace {
constexpr const char* kModule = "reruzere-collimation.so";
}  // namespace

tk::TForm* OpenCollimationWindow(Surroundings around, const std::vector<std::string>& args, std::string& error) {
    using MakeFunction = tk::TForm* (*)(Surroundings*, const std::vector<std::string>*);
    const auto make = reinterpret_cast<MakeFunction>(ModuleEntry(kModule, "rz_make_collimation", error));
    // The entry moves out of around, which is this function's own copy.
    return make ? make(&around, &args) : nullptr;
}

std::unique_ptr<tk::x11::ScreenBeneath> ScreenReaderFromModule(Display* display, Window root, bool xwayland) {
    using MakeFunction = tk::x11::ScreenBeneath* (*)(Display*, Window, bool);
    std::string error;
    const auto make = reinterpret_cast<MakeFunction>(ModuleEntry(kModule, "rz_make_screen_reader", error));
    // Takes back the ownership the entry released; without the entry the reader is null and the
    // reason is dropped.
    return std::unique_ptr<tk::x11::ScreenBeneath>(make ? make(display, root, xwayland) : nullptr);
}
