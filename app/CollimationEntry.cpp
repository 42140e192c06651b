// The Collimation module's one entry: the program finds it by name once it has loaded the module.
#include "collimation/Opening.h"

extern "C" __attribute__((visibility("default"))) tk::TForm* rz_make_collimation(
    Surroundings* around, const std::vector<std::string>* args) {
    return &MakeCollimationWindow(std::move(*around), *args);
}
