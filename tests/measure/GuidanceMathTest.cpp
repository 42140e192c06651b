// The guidance's arithmetic: responses from learning turns, the turns chosen, the update from what a
// turn did, the direction rule, and the words of an instruction.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "measure/GuidanceMath.h"
#include "measure/GuidanceTexts.h"

namespace {

using rz::measure::Plan;
using rz::measure::Responses;
using rz::measure::Turn;
using rz::measure::Vec2;

// Three screws 120 degrees apart, 8 px a turn: screw 1 moves the shadow up, 2 down-right, 3 down-left.
const Responses kThree{Vec2{0, -8}, Vec2{8 * std::sqrt(3.0) / 2, 4}, Vec2{-8 * std::sqrt(3.0) / 2, 4}};

TEST(GuidanceMath, ResponseFromALearningTurn) {
    struct Case {
        const char* name;
        Vec2 before, after;
        double turns, spread;
        std::optional<Vec2> response;
    } cases[] = {
        {"an eighth clockwise", {1, 1}, {2, 0.5}, 0.125, 0.1, Vec2{8, -4}},
        {"an eighth anticlockwise", {1, 1}, {2, 0.5}, -0.125, 0.1, Vec2{-8, 4}},
        {"a quarter", {0, 0}, {0, 2}, 0.25, 0.1, Vec2{0, 8}},
        {"less than three spreads", {0, 0}, {0.5, 0.5}, 0.125, 0.25, std::nullopt},
        {"just over three spreads", {0, 0}, {0.8, 0}, 0.125, 0.25, Vec2{6.4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = rz::measure::ResponseOf(c.before, c.after, c.turns, c.spread);
        ASSERT_EQ(r.has_value(), c.response.has_value());
        if (!r) continue;
        EXPECT_NEAR(r->x, c.response->x, 1e-9);
        EXPECT_NEAR(r->y, c.response->y, 1e-9);
    }
}

TEST(GuidanceMath, TurnsThatCancelTheOffset) {
    const double eighth = 0.125, sixteenth = 0.0625;
    const Responses screw1Only{Vec2{0, -8}, std::nullopt, std::nullopt};
    const Responses alongOneLine{Vec2{0, -8}, Vec2{0, 6}, std::nullopt};
    struct Case {
        const char* name;
        Vec2 offset;
        Responses responses;
        double goal;
        std::array<double, 3> turns;
        Turn next;
    } cases[] = {
        // 3 px down is 3/8 turn of screw 1, exactly.
        {"one screw along its line", {0, 3}, kThree, 0.5, {3 * eighth, 0, 0}, {1, 3 * eighth}},
        // The single screw leaves 0.4 px: within 0.5 it is the one; with a goal of 0.3 two are needed.
        {"one screw within the goal", {0.4, 3}, kThree, 0.5, {3 * eighth, 0, 0}, {1, 3 * eighth}},
        // Screws 1 and 3 would turn as little, and leave as much: the first pair found stays.
        {"two screws when one is not enough", {0.4, 3}, kThree, 0.3, {3 * eighth, -sixteenth, 0}, {1, 3 * eighth}},
        // Across screw 1's line: screws 2 and 3 in opposite ways turn least (1/4 each, rounded to
        // eighths from 0.217), less than screws 1 and 2.
        {"the pair that turns least", {3, 0}, kThree, 0.5, {0, -2 * eighth, 2 * eighth}, {2, -2 * eighth}},
        // 12 px is a turn and a half: the plan says so, one instruction asks for a full turn.
        {"at most one turn an instruction", {0, -12}, kThree, 0.5, {-1.5, 0, 0}, {1, -1}},
        {"nothing learned", {3, 0}, {}, 0.5, {0, 0, 0}, {0, 0}},
        // A sixteenth of screw 1 moves 0.5 px: for 0.3 px it would overshoot.
        {"below what a sixteenth can mend", {0, 0.2}, screw1Only, 0.1, {0, 0, 0}, {0, 0}},
        {"a sixteenth where it brings the offset nearer", {0, 0.35}, screw1Only, 0.1, {sixteenth, 0, 0},
         {1, sixteenth}},
        // Responses along one line cannot cancel an offset across it.
        {"responses along one line", {3, 0}, alongOneLine, 0.5, {0, 0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan plan = rz::measure::PlanTurns(c.offset, c.responses, c.goal);
        for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(plan.turns[i], c.turns[i]) << "screw " << i + 1;
        Vec2 after = c.offset;
        for (size_t i = 0; i < 3; ++i)
            if (c.responses[i]) after = after + plan.turns[i] * *c.responses[i];
        EXPECT_NEAR(plan.residual, rz::measure::Length(after), 1e-9);
        const Turn next = rz::measure::NextTurn(plan);
        EXPECT_EQ(next.screw, c.next.screw);
        EXPECT_DOUBLE_EQ(next.turns, c.next.turns);
    }
}

TEST(GuidanceMath, BroydenUpdateTakesWhatATurnDidAndRejectsSeeing) {
    struct Case {
        const char* name;
        Turn turn;
        Vec2 change;
        double spread;
        bool taken;
        Vec2 screw2;  // screw 2's response after
    } cases[] = {
        // A quarter turn of screw 2 moved the shadow (2, 2): screw 2 now moves it (8, 8) a turn.
        {"a turn's change", {2, 0.25}, {2, 2}, 0.1, true, {8, 8}},
        {"anticlockwise", {2, -0.25}, {-2, -2}, 0.1, true, {8, 8}},
        {"as predicted", {2, 0.5}, 0.5 * *kThree[1], 0.1, true, *kThree[1]},
        {"smaller than the noise", {2, 0.25}, {0.1, 0.1}, 0.2, false, *kThree[1]},
        // A turn forgotten: the change is seeing, not the screw's doing.
        {"within three times the noise", {2, 0.25}, {0.5, 0}, 0.2, false, *kThree[1]},
        {"another screw's turn", {3, 0.25}, {2, 2}, 0.1, true, *kThree[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Responses r = kThree;
        EXPECT_EQ(rz::measure::UpdateResponses(r, c.turn, c.change, c.spread), c.taken);
        EXPECT_NEAR(r[1]->x, c.screw2.x, 1e-9);
        EXPECT_NEAR(r[1]->y, c.screw2.y, 1e-9);
        EXPECT_NEAR(r[0]->y, -8, 1e-9);  // untouched by a turn of another screw
        if (c.turn.screw == 3 && c.taken) {
            EXPECT_NEAR(r[2]->x, 8, 1e-9);
        }
    }
}

TEST(GuidanceMath, SixtyDegreesFromThePredictedDirection) {
    struct Case {
        double degrees;
        bool disagrees;
    } cases[] = {{0, false}, {-45, false}, {59, false}, {61, true}, {-90, true}, {180, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * std::numbers::pi / 180;
        // The predicted change 3 px at 10 o'clock; the seen one shorter, turned by the case's angle.
        const Vec2 predicted{-1.5, -2.6};
        const Vec2 seen{0.4 * (std::cos(a) * predicted.x - std::sin(a) * predicted.y),
                        0.4 * (std::sin(a) * predicted.x + std::cos(a) * predicted.y)};
        EXPECT_EQ(rz::measure::Disagrees(predicted, seen), c.disagrees);
    }
    EXPECT_FALSE(rz::measure::Disagrees({0, 0}, {1, 0}));
}

TEST(GuidanceTexts, InstructionsAndTheCaptionWriteTurnsAlike) {
    struct Case {
        Turn turn;
        const char* sentence;
        const char* caption;
    } cases[] = {
        {{2, -0.125}, "Turn screw 2 by 1/8 turn anticlockwise, then bring the star back and press Done",
         "screw 2: 1/8 turn anticlockwise"},
        {{3, 0.0625}, "Turn screw 3 by 1/16 turn clockwise, then bring the star back and press Done",
         "screw 3: 1/16 turn clockwise"},
        {{3, -0.75}, "Turn screw 3 by 3/4 turn anticlockwise, then bring the star back and press Done",
         "screw 3: 3/4 turn anticlockwise"},
        {{1, 1}, "Turn screw 1 by 1 turn clockwise, then bring the star back and press Done",
         "screw 1: 1 turn clockwise"},
        {{2, 1.375}, "Turn screw 2 by 1 3/8 turn clockwise, then bring the star back and press Done",
         "screw 2: 1 3/8 turn clockwise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(rz::measure::TurnSentence(c.turn), c.sentence);
        EXPECT_EQ(rz::measure::ShortTurnText(c.turn), c.caption);
    }
    EXPECT_EQ(rz::measure::LearnSentence({1, 0.125}),
              "Turn screw 1 by 1/8 turn clockwise, bring the star back to where it was, then press Done");
    EXPECT_EQ(rz::measure::StepText(1, 2), "Step 1 of 2: ");
}

TEST(GuidanceMath, TurnsInEighthsWithSixteenthsOnlyBelowAnEighth) {
    struct Case {
        double turns, rounded;
    } cases[] = {{0.03, 0},       {0.04, 0.0625},  {0.09, 0.0625}, {0.1, 0.125},  {0.18, 0.125},
                 {0.19, 0.25},    {0.3, 0.25},     {0.32, 0.375},  {-0.2, -0.25}, {-0.05, -0.0625},
                 {0.6, 0.625},    {1.2, 1.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        EXPECT_DOUBLE_EQ(rz::measure::RoundTurns(c.turns), c.rounded);
    }
}

}  // namespace
