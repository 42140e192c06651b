#pragma once
// The guided collimation: learns what a small turn of each screw does to the shadow's offset, then
// says which screw to turn, which way and how far, one instruction at a time, and keeps learning
// from what each turn did. Pure: the caller gives every reading and every press with its time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "measure/GuidanceMath.h"
#include "measure/Measure.h"
#include "measure/Steady.h"

namespace rz::measure {

enum class GuidanceState {
    Measuring,   // no guidance asked for, or cancelled
    Learning,    // a learning turn is asked for, or its reference is measured
    Waiting,     // after Done, until the next steady reading with the star in its place
    Guiding,     // an instruction is shown
    Collimated,  // below the goal; still measuring
    NoStar,      // the star was not found in most of the last two seconds
};
// "measuring", "learning", "waiting", "guiding", "collimated", "no star"
std::string_view StateName(GuidanceState state);

struct GuidanceParams {
    double goal = 0.5;         // px: the offset counted as collimated
    double spreadLimit = 1.0;  // px: a steadier reading than this is needed to judge a turn
    double placeShare = 0.1;   // of the disc's radius: how far from its place the star may stand
};

// What the window shows.
struct Prompt {
    std::string text;
    Turn turn;                    // the turn asked for; screw 0 when none
    std::optional<Vec2> toward;  // from the star to its place, image px: the arrow to draw
};

class GuidanceSession {
public:
    explicit GuidanceSession(const GuidanceParams& params = {}) : params_(params) {}

    void Add(double time, const Result& reading);
    // Starts learning the chosen screws (at least two; false else), forgetting what was learned.
    bool Learn(std::array<bool, 3> screws = {true, true, true});
    // Guides with what was learned (false when fewer than two screws are known).
    bool Guide();
    // At least two screws are known.
    bool CanGuide() const;
    // Learning or guiding, or watching a collimated offset: Repeat and Cancel have something to do.
    bool Active() const { return phase_ != Phase::Measuring; }
    // A turn is asked for and not yet done: Done has something to do.
    bool TurnAsked() const { return Active() && !waiting_ && asked_.screw != 0; }
    // Judges the turn asked for; nothing while none is (a second press of the same Done among them).
    void Done(double time);
    // Gives the current step again from a new steady reading, leaving out the turn just made.
    void Repeat(double time);
    // Stops learning or guiding; what was learned stays.
    void Cancel();
    // Another source's frames from `time` on: stops, and forgets the readings of the one before.
    void NewSource(double time);
    void SetGoal(double px) { params_.goal = px; }

    GuidanceState State() const;
    const Prompt& Shown() const { return prompt_; }
    const SteadyOffset& Steady() const { return steady_; }
    const Responses& Learned() const { return learned_; }
    // Where the star stood when each screw's response was learned.
    const std::array<std::optional<Vec2>, 3>& LearnedAt() const { return learnedAt_; }
    // Screws that did not move the shadow while learning.
    const std::array<bool, 3>& Stuck() const { return stuck_; }
    // Instructions given since learning ended.
    int32_t Instructions() const { return instructions_; }

private:
    enum class Phase { Measuring, Learning, Guiding, Collimated };

    void Settle(double time);
    void Judge();
    void JudgeLearning(Vec2 now);
    void JudgeGuiding(Vec2 now);
    void AskLearningTurn(const std::string& before, double turns);
    void Ask(Turn turn, const std::string& text);
    void NextScrewToLearn();
    void Instruct(const std::string& before);
    void Hold(double time);
    std::string CollimatedText() const;
    Vec2 Offset() const { return {steady_.dx, steady_.dy}; }

    GuidanceParams params_;
    SteadyReadings readings_{kMinSteadyReadings};
    SteadyOffset steady_;
    Prompt prompt_;
    Phase phase_ = Phase::Measuring;
    bool waiting_ = false;  // for a steady reading with the star in place
    bool judge_ = false;    // that reading judges the turn asked for (else it only starts a step)
    std::optional<Vec2> place_;  // where the star stands while learning and guiding
    Turn asked_;                 // the turn asked for last
    Vec2 reference_;             // the steady offset it starts from
    double referenceSpread_ = 0;  // and that offset's spread
    double reached_ = 0;         // the offset when the guidance called it collimated

    std::array<bool, 3> toLearn_{};
    int32_t learning_ = 0;  // the screw being learned
    Responses learned_;
    std::array<std::optional<Vec2>, 3> learnedAt_;
    std::array<bool, 3> stuck_{};
    int32_t strikes_ = 0;  // turns in a row that moved the shadow against what was learned
    int32_t secondStep_ = 0;  // the other screw of a plan of two, while its first step is made
    int32_t instructions_ = 0;
};

}  // namespace rz::measure
