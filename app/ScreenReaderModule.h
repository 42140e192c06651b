#pragma once
// The Linux program's reader of the screen beneath its windows comes from the Collimation window's
// module, with the rest of what only measuring needs (the platform makes it at the first read).
#include "toolkit/x11/ScreenBeneath.h"

std::unique_ptr<tk::x11::ScreenBeneath> ScreenReaderFromModule(Display* display, Window root, bool xwayland);
