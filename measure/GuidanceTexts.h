#pragma once
// What the guidance says, in the words the user reads.
#include <string>

#include "measure/GuidanceMath.h"

namespace rz::measure {

// "1/8 turn", "1/16 turn", "1 turn": the amount, rounded to sixteenths, without its sign.
std::string TurnAmount(double turns);
// "Turn screw 2 by 1/8 turn anticlockwise, then bring the star back and press Done"
std::string TurnSentence(Turn turn);
// "Turn screw 1 by 1/8 turn clockwise, bring the star back to where it was, then press Done"
std::string LearnSentence(Turn turn);
// The caption's short form of an instruction, its turn written as the instruction writes it:
// "screw 2: 1/8 turn anticlockwise".
std::string ShortTurnText(Turn turn);
// "Step 1 of 2: " before each instruction of a plan of two screws.
std::string StepText(int32_t step, int32_t steps);
// "0.3 px"
std::string PixelText(double px);

}  // namespace rz::measure
