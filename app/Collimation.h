#pragma once
// Opens the Collimation window on first use. Built in where the program is one file (Windows, the
// tests); on Linux loaded from its module, so that a run that never measures neither loads nor maps
// the window's code, the measurement's or the frame sources'.
#include <string>
#include <vector>

#include "collimation/Surroundings.h"
#include "toolkit/Form.h"

// args: the command line, for the window's own options. Null, with the reason in error, where the
// window cannot be had (its module missing or broken).
tk::TForm* OpenCollimationWindow(Surroundings around, const std::vector<std::string>& args, std::string& error);
