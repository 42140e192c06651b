/*
 * Builds the guidance's wording by plain string joining, with no state kept between calls. The
 * instructions and the caption share the same amount and direction helpers, so a turn's sign shows
 * only as the direction word.
 */
#include "measure/GuidanceTexts.h"

#include <cmath>
#include <cstdio>
#include <numeric>

namespace rz::measure {

namespace {

// Whole turns and sixteenths of one, never negative.
struct Amount {
    int32_t whole, sixteenths;
};
Amount AmountOf(double turns) {
    // Rounding comes before the split, so 0.99 turn becomes 16 sixteenths and carries to 1 whole,
    // not 16/16.
    const auto n = int32_t(std::lround(std::abs(turns) / kSixteenth));
    return {n / 16, n % 16};
}

const char* Way(Turn turn) { return turn.turns < 0 ? "anticlockwise" : "clockwise"; }

std::string Screw(Turn turn) { return "screw " + std::to_string(turn.screw); }

}  // namespace

std::string TurnAmount(double turns) {
    const Amount a = AmountOf(turns);
    std::string text = a.whole ? std::to_string(a.whole) : "";
    if (a.sixteenths) {
        // Reduces to lowest terms: 1.375 turns leaves 6 sixteenths, the divisor is 2, and the text
        // is "1 3/8 turn".
        const int32_t common = std::gcd(a.sixteenths, 16);
        text += (a.whole ? " " : "") + std::to_string(a.sixteenths / common) + "/" + std::to_string(16 / common);
    }
    // Below 1/32 turn both parts round to zero, and the result is "0 turn".
    if (text.empty()) text = "0";
    return text + (a.whole > 1 ? " turns" : " turn");
}

std::string TurnSentence(Turn turn) {
    return "Turn " + Screw(turn) + " by " + TurnAmount(turn.turns) + " " + Way(turn) +
           ", then bring the star back and press Done";
}

std::string LearnSentence(Turn turn) {
    return "Turn " + Screw(turn) + " by " + TurnAmount(turn.turns) + " " + Way(turn) +
           ", bring the star back to where it was, then press Done";
}

std::string ShortTurnText(Turn turn) { return Screw(turn) + ": " + TurnAmount(turn.turns) + " " + Way(turn); }

std::string StepText(int32_t step, int32_t steps) {
    return "Step " + std::to_string(step) + " of " + std::to_string(steps) + ": ";
}

std::string PixelText(double px) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f px", px);
    return text;
}

}  // namespace rz::measure
