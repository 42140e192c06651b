#include "app/Collimation.h"
#include "app/Module.h"

tk::TForm* OpenCollimationWindow(Surroundings around, const std::vector<std::string>& args, std::string& error) {
    using MakeFunction = tk::TForm* (*)(Surroundings*, const std::vector<std::string>*);
    const auto make = reinterpret_cast<MakeFunction>(ModuleEntry("reruzere-collimation.so", "rz_make_collimation", error));
    return make ? make(&around, &args) : nullptr;
}
