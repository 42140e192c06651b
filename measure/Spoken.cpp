/*
 * Puts the guidance's state and prompt into one sentence for a speech synthesiser. SpokenText
 * picks the sentence and hands its figures to SpokenAmount or SpokenNumber, which round to a whole
 * count of sixteenths or tenths before splitting it into words. Both work on the magnitude; the
 * sign is said apart, as "minus" or as the turning direction.
 */
#include "measure/Spoken.h"

#include <cmath>
#include <numeric>

namespace rz::measure {

namespace {

const char* const kOnes[20] = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                               "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                               "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
const char* const kTens[10] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Whole numbers below a thousand; larger ones as digits, which no offset or turn reaches.
std::string Words(int32_t n) {
    // Indexes the table directly, so n must not be negative.
    if (n < 20) return kOnes[n];
    if (n < 100) return std::string(kTens[n / 10]) + (n % 10 ? std::string(" ") + kOnes[n % 10] : "");
    if (n < 1000) return Words(n / 100) + " hundred" + (n % 100 ? " and " + Words(n % 100) : "");
    return std::to_string(n);
}

// "eighth", "quarter", "half", "sixteenth": the denominators a turn has.
std::string Part(int32_t denominator, bool plural) {
    const char* name = denominator == 2 ? "half" : denominator == 4 ? "quarter" : denominator == 8 ? "eighth" : "sixteenth";
    return std::string(name) + (plural ? (denominator == 2 ? "" : "s") : "");
}

}  // namespace

// A count of 22 sixteenths is one whole turn and six left over; their common divisor with 16 is 2,
// so they reduce to 3/8: "one and three eighths turns".
std::string SpokenAmount(double turns) {
    const auto n = int32_t(std::lround(std::abs(turns) / kSixteenth));
    const int32_t whole = n / 16, sixteenths = n % 16;
    std::string text = whole ? Words(whole) : "";
    if (sixteenths) {
        const int32_t common = std::gcd(sixteenths, 16), numerator = sixteenths / common, denominator = 16 / common;
        text += (whole ? " and " : "") + (denominator == 2 ? std::string("a") : Words(numerator)) + " " +
                Part(denominator, numerator > 1);
    }
    if (text.empty()) text = "zero";
    return text + (whole > 1 || (whole == 1 && sixteenths) ? " turns" : " turn");
}

// The sign is said only when a tenth is left after rounding: -0.04 reads "zero point zero",
// without "minus".
std::string SpokenNumber(double value) {
    const auto tenths = int32_t(std::lround(std::abs(value) * 10));
    return (value < 0 && tenths ? "minus " : "") + Words(tenths / 10) + " point " + Words(tenths % 10);
}

// The order decides: a collimated state is said before a call to bring the star back, and that
// before a turn. Screw 0 stands for no turn to announce.
std::string SpokenText(GuidanceState state, const Prompt& prompt, double px) {
    if (state == GuidanceState::Collimated) return "Collimated, " + SpokenNumber(px) + " pixels";
    if (prompt.toward) return "Bring the star back";
    const Turn& turn = prompt.turn;
    if (turn.screw == 0 || (state != GuidanceState::Learning && state != GuidanceState::Guiding)) return "";
    return "Screw " + Words(turn.screw) + ", " + SpokenAmount(turn.turns) + " " +
           (turn.turns < 0 ? "anticlockwise" : "clockwise");
}

}  // namespace rz::measure
