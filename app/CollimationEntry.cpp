// The Collimation module's entries: the program finds them by name once it has loaded the module.
#include "collimation/Opening.h"
#include "modules/Module.h"
#include "toolkit/x11/ScreenReader.h"

RZ_MODULE_ENTRY tk::TForm* rz_make_collimation(Surroundings* around, const std::vector<std::string>* args) {
    return &MakeCollimationWindow(std::move(*around), *args);
}

RZ_MODULE_ENTRY tk::x11::ScreenBeneath* rz_make_screen_reader(Display* display, Window root, bool xwayland) {
    return tk::x11::MakeScreenReader(display, root, xwayland).release();
}
