/*
 * Makes the window by a direct call, leaving error as it was.
 */
#include "app/Collimation.h"
#include "collimation/Opening.h"

tk::TForm* OpenCollimationWindow(Surroundings around, const std::vector<std::string>& args, std::string&) {
    return &MakeCollimationWindow(std::move(around), args);
}
