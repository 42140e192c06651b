// What the guidance says aloud: numbers spelt out, the turn as a fraction in words.
#include <gtest/gtest.h>

#include "measure/Spoken.h"

namespace rz::measure {
namespace {

// Rows with an empty prompt text still expect speech, so the words have to come from the state,
// the screw, the signed turns and px. A negative turn is anticlockwise: {2, -0.125} is screw two,
// one eighth. The state decides too: {2, 0.125} is silent while Waiting.
TEST(Spoken, SaysTheTurnTheCollimationTheWayBackAndNothingElse) {
    const struct {
        GuidanceState state;
        Prompt prompt;
        double px;
        const char* said;
    } rows[] = {
        {GuidanceState::Guiding, {"Turn screw 2 by 1/8 turn anticlockwise...", {2, -0.125}, {}}, 2.1,
         "Screw two, one eighth turn anticlockwise"},
        {GuidanceState::Learning, {"Turn screw 1 by 1/8 turn clockwise...", {1, 0.125}, {}}, 3, "Screw one, one eighth turn clockwise"},
        {GuidanceState::Guiding, {"", {3, 0.1875}, {}}, 1, "Screw three, three sixteenths turn clockwise"},
        {GuidanceState::Guiding, {"", {1, -0.5}, {}}, 1, "Screw one, a half turn anticlockwise"},
        {GuidanceState::Guiding, {"", {2, 0.75}, {}}, 1, "Screw two, three quarters turn clockwise"},
        {GuidanceState::Guiding, {"", {2, 1}, {}}, 1, "Screw two, one turn clockwise"},
        {GuidanceState::Collimated, {"Collimated: 0.3 px", {}, {}}, 0.31, "Collimated, zero point three pixels"},
        {GuidanceState::Collimated, {"", {}, {}}, 12.46, "Collimated, twelve point five pixels"},
        {GuidanceState::Waiting, {"Bring the star back to where it was", {}, Vec2{3, 4}}, 2, "Bring the star back"},
        {GuidanceState::NoStar, {"", {}, {}}, 0, ""},
        {GuidanceState::Waiting, {"Measuring the steady offset: hold the star still", {}, {}}, 2, ""},
        {GuidanceState::Measuring, {"", {}, {}}, 2, ""},
        {GuidanceState::Waiting, {"", {2, 0.125}, {}}, 2, ""},  // Done was pressed: the turn is no longer asked
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.said);
        // An empty string means that nothing is said, and it is compared like the other rows.
        EXPECT_EQ(SpokenText(row.state, row.prompt, row.px), row.said);
    }
}

TEST(Spoken, NumbersAndAmountsInWords) {
    EXPECT_EQ(SpokenNumber(0), "zero point zero");
    // Rounding to one decimal has to carry into the whole part: 0.96 becomes 1.0, not "zero point
    // ten".
    EXPECT_EQ(SpokenNumber(0.96), "one point zero");
    // 47.25 is exact in binary, so this pins a tie as rounding up to 47.3.
    EXPECT_EQ(SpokenNumber(47.25), "forty seven point three");
    EXPECT_EQ(SpokenNumber(123.4), "one hundred and twenty three point four");
    EXPECT_EQ(SpokenAmount(0.0625), "one sixteenth turn");
    // The sign is dropped here; the direction is added in SpokenText's sentence.
    EXPECT_EQ(SpokenAmount(-0.375), "three eighths turn");
    // Above one turn the whole part and the fraction are joined and "turns" is plural: 1.25 is one
    // and one quarter.
    EXPECT_EQ(SpokenAmount(1.25), "one and one quarter turns");
    EXPECT_EQ(SpokenAmount(2), "two turns");
}

}  // namespace
}  // namespace rz::measure
