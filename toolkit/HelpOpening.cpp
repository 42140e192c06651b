/*
 * Words the failure message, preferring Cause to the missing document's name.
 */
#include "HelpOpening.h"

namespace tk {

std::string HelpOpening::ErrorText() const { return Cause.empty() ? "Problem locating << " + Missing + " >>" : Cause; }

}  // namespace tk
