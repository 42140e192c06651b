#include "measure/Guidance.h"

#include <algorithm>
#include <utility>

#include "measure/GuidanceTexts.h"

namespace rz::measure {

namespace {

constexpr double kLearningTurn = 1.0 / 8;
constexpr double kLargerLearningTurn = 1.0 / 4;
// Seeing moves the steady offset a little around the goal: collimated stays collimated until the
// offset has grown by half as much again.
constexpr double kRegrowth = 1.5;
constexpr int32_t kStrikesToRelearn = 2;

const char* const kHold = "Measuring the steady offset: hold the star still";

// "..., waiting for 5 more frames" where a slow source has given too few in two seconds.
std::string HoldText(size_t framesMissing) {
    if (framesMissing == 0) return kHold;
    return std::string(kHold) + ", waiting for " + std::to_string(framesMissing) +
           (framesMissing == 1 ? " more frame" : " more frames");
}

int32_t Count(const Responses& responses) {
    return int32_t(std::count_if(responses.begin(), responses.end(), [](const auto& r) { return r.has_value(); }));
}

}  // namespace

std::string_view StateName(GuidanceState state) {
    switch (state) {
        case GuidanceState::Measuring: return "measuring";
        case GuidanceState::Learning: return "learning";
        case GuidanceState::Waiting: return "waiting";
        case GuidanceState::Guiding: return "guiding";
        case GuidanceState::Collimated: return "collimated";
        case GuidanceState::NoStar: return "no star";
    }
    return "";
}

GuidanceState GuidanceSession::State() const {
    if (!readings_.Empty() && !steady_.Found()) return GuidanceState::NoStar;
    if (waiting_ && judge_) return GuidanceState::Waiting;
    switch (phase_) {
        case Phase::Measuring: return GuidanceState::Measuring;
        case Phase::Learning: return GuidanceState::Learning;
        case Phase::Guiding: return GuidanceState::Guiding;
        case Phase::Collimated: return GuidanceState::Collimated;
    }
    return GuidanceState::Measuring;
}

void GuidanceSession::Add(double time, const Result& reading) {
    readings_.Add(time, reading);
    steady_ = readings_.Recent();
    if (waiting_ && !prompt_.toward && prompt_.turn.screw == 0 && phase_ != Phase::Collimated)
        prompt_.text = HoldText(readings_.FramesMissing());
    // A star still moving (the user bringing it back) stands nowhere yet: half the readings at the
    // old place and half at the new would put it halfway.
    const bool still = steady_.placeSpread < params_.placeShare / 2 * steady_.r;
    if (phase_ == Phase::Measuring || !readings_.Steady(params_.spreadLimit) || !still) return;
    if (phase_ == Phase::Collimated && !waiting_) {
        if (steady_.px <= kRegrowth * std::max(params_.goal, reached_)) {
            prompt_.text = CollimatedText();
            return;
        }
        // Grown again: from the star's place, as every judgement.
        waiting_ = true;
        judge_ = false;
    }
    // While a turn is asked for, the user is making it: nothing to say until Done.
    if (waiting_) Settle(time);
}

bool GuidanceSession::Learn(std::array<bool, 3> screws) {
    if (std::count(screws.begin(), screws.end(), true) < 2) return false;
    toLearn_ = screws;
    learning_ = 0;
    learned_ = {};
    learnedAt_ = {};
    stuck_ = {};
    secondStep_ = 0;
    place_.reset();
    phase_ = Phase::Learning;
    waiting_ = true;
    judge_ = false;
    asked_ = {};
    prompt_ = {kHold, {}, {}};
    return true;
}

bool GuidanceSession::CanGuide() const { return Count(learned_) >= 2; }

bool GuidanceSession::Guide() {
    if (!CanGuide()) return false;
    phase_ = Phase::Guiding;
    waiting_ = true;
    judge_ = false;
    strikes_ = 0;
    asked_ = {};
    secondStep_ = 0;
    prompt_ = {kHold, {}, {}};
    return true;
}

void GuidanceSession::Done(double time) {
    if (!TurnAsked()) return;
    waiting_ = true;
    judge_ = true;
    // The readings taken while the user turned and moved the star are not the new steady offset.
    Hold(time);
}

void GuidanceSession::Repeat(double time) {
    if (phase_ == Phase::Measuring) return;
    waiting_ = true;
    judge_ = false;
    asked_ = {};
    secondStep_ = 0;
    Hold(time);
}

void GuidanceSession::Cancel() {
    phase_ = Phase::Measuring;
    waiting_ = judge_ = false;
    asked_ = {};
    secondStep_ = 0;
    prompt_ = {};
}

void GuidanceSession::NewSource(double time) {
    Cancel();
    readings_.Clear(time);
    steady_ = readings_.Recent();
}

void GuidanceSession::Hold(double time) {
    readings_.Clear(time);
    prompt_ = {kHold, {}, {}};
}

// A steady reading has come while waiting: judged only with the star back in its place, as a star
// elsewhere in the field has an offset of its own.
void GuidanceSession::Settle(double time) {
    const Vec2 at{steady_.x, steady_.y};
    if (place_ && Length(at - *place_) > params_.placeShare * steady_.r) {
        readings_.Clear(time);
        prompt_ = {"Bring the star back to where it was: move it along the arrow", {}, *place_ - at};
        return;
    }
    if (!place_) place_ = at;
    waiting_ = false;
    if (judge_) {
        if (phase_ == Phase::Learning) JudgeLearning(Offset());
        else JudgeGuiding(Offset());
        return;
    }
    switch (phase_) {
        case Phase::Learning:
            if (learning_ == 0) NextScrewToLearn();
            else AskLearningTurn("", kLearningTurn);
            break;
        case Phase::Collimated: Instruct("The offset grew again: " + PixelText(steady_.px) + ". "); break;
        case Phase::Guiding:
        case Phase::Measuring: Instruct(""); break;
    }
}

void GuidanceSession::AskLearningTurn(const std::string& before, double turns) {
    Ask({learning_, turns}, before + LearnSentence({learning_, turns}));
}

void GuidanceSession::Ask(Turn turn, const std::string& text) {
    asked_ = turn;
    reference_ = Offset();
    referenceSpread_ = steady_.spread;
    prompt_ = {text, turn, {}};
}

void GuidanceSession::JudgeLearning(Vec2 now) {
    const size_t i = size_t(learning_ - 1);
    if (const auto response = ResponseOf(reference_, now, asked_.turns, ChangeNoise(referenceSpread_, steady_.spread))) {
        learned_[i] = response;
        learnedAt_[i] = Vec2{steady_.x, steady_.y};
    } else if (asked_.turns < kLargerLearningTurn) {
        AskLearningTurn("The shadow did not move. ", kLargerLearningTurn);
        return;
    } else {
        stuck_[i] = true;
    }
    NextScrewToLearn();
}

void GuidanceSession::NextScrewToLearn() {
    for (int32_t screw = learning_ + 1; screw <= 3; ++screw)
        if (toLearn_[size_t(screw - 1)]) {
            learning_ = screw;
            AskLearningTurn("", kLearningTurn);
            return;
        }
    std::string stuck;
    for (int32_t screw = 1; screw <= 3; ++screw)
        if (stuck_[size_t(screw - 1)])
            stuck += "Screw " + std::to_string(screw) + " did not move the shadow: it may be stuck. ";
    if (Count(learned_) < 2) {
        Cancel();
        prompt_.text = stuck + "Too few screws moved the shadow to guide: learn again";
        return;
    }
    strikes_ = 0;
    instructions_ = 0;
    Instruct(stuck);
}

void GuidanceSession::JudgeGuiding(Vec2 now) {
    const Vec2 change = now - reference_;
    const double noise = ChangeNoise(referenceSpread_, steady_.spread);
    // A change within the noise is seeing (or a turn forgotten): no evidence either way.
    if (!WithinNoise(change, noise)) {
        if (Disagrees(Predicted(learned_, asked_), change)) ++strikes_;
        else strikes_ = 0;
    }
    // A change against what was learned teaches nothing until it is known to last.
    if (strikes_ == 0) UpdateResponses(learned_, asked_, change, noise);
    if (strikes_ >= kStrikesToRelearn) {
        Cancel();
        prompt_.text =
            "The screws no longer respond as learned (was the camera turned, or does a screw slip?): press Learn "
            "screws to learn them again";
        return;
    }
    // The second step of a plan of two stands only on a first step that went as planned.
    if (strikes_ > 0) secondStep_ = 0;
    Instruct("");
}

// A plan of two screws is given as two steps: the first screw's turn, then the other's from the
// offset that turn left, alone.
void GuidanceSession::Instruct(const std::string& before) {
    const int32_t second = std::exchange(secondStep_, 0);
    Turn turn;
    std::string step;
    if (second) {
        Responses alone;
        alone[size_t(second - 1)] = learned_[size_t(second - 1)];
        turn = NextTurn(PlanTurns(Offset(), alone, params_.goal));
        if (turn.screw) step = StepText(2, 2);
    }
    if (!turn.screw) {
        const Plan plan = PlanTurns(Offset(), learned_, params_.goal);
        turn = NextTurn(plan);
        for (int32_t screw = 1; screw <= 3; ++screw)
            if (screw != turn.screw && plan.turns[size_t(screw - 1)] != 0) {
                secondStep_ = screw;
                step = StepText(1, 2);
            }
    }
    if (steady_.px < params_.goal || turn.screw == 0) {
        phase_ = Phase::Collimated;
        reached_ = steady_.px;
        asked_ = {};
        secondStep_ = 0;
        prompt_ = {before + CollimatedText(), {}, {}};
        return;
    }
    phase_ = Phase::Guiding;
    ++instructions_;
    Ask(turn, before + step + TurnSentence(turn));
}

std::string GuidanceSession::CollimatedText() const {
    if (steady_.px < params_.goal) return "Collimated: " + PixelText(steady_.px);
    return "As near as a sixteenth of a turn reaches: " + PixelText(steady_.px);
}

}  // namespace rz::measure
