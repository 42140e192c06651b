#pragma once
// What the guidance says aloud, in words a speech synthesiser reads well: numbers spelt out, no
// symbols. Only what the user must act on or hear at the telescope; nothing while it measures.
#include <string>

#include "measure/Guidance.h"

namespace rz::measure {

// "Screw two, one eighth turn anticlockwise", "Collimated, zero point three pixels", "Bring the
// star back"; empty where there is nothing to say (a lost star is not said: every start has none
// for its first two seconds). px: the steady offset now.
std::string SpokenText(GuidanceState state, const Prompt& prompt, double px);
// "one eighth turn", "three sixteenths turn", "one turn"
std::string SpokenAmount(double turns);
// "zero point three", "twelve point five": to a tenth.
std::string SpokenNumber(double value);

}  // namespace rz::measure
