#pragma once
// How an attempt to open the program's help ended, and what the user is told when it failed.
#include <string>

namespace tk {

// When opening failed, either Missing names the help document that could not be located, or Cause
// says in a sentence why the help cannot be shown.
struct HelpOpening {
    bool Opened = false;
    std::string Missing;
    std::string Cause;

    // The error box's text for a failed opening.
    std::string ErrorText() const;
};

}  // namespace tk
