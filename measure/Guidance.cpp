#include "measure/Guidance.h"

#include <algorithm>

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
    prompt_ = {kHold, {}, {}};
    return true;
}

void GuidanceSession::Done(double time) {
    if (phase_ != Phase::Learning && phase_ != Phase::Guiding) return;
    if (!waiting_) {
        if (asked_.screw == 0) return;
        waiting_ = true;
        judge_ = true;
    }
    // The readings taken while the user turned and moved the star are not the new steady offset.
    Hold(time);
}

void GuidanceSession::Repeat(double time) {
    if (phase_ == Phase::Measuring) return;
    waiting_ = true;
    judge_ = false;
    asked_ = {};
    Hold(time);
}

void GuidanceSession::Cancel() {
    phase_ = Phase::Measuring;
    waiting_ = judge_ = false;
    asked_ = {};
    prompt_ = {};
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
    asked_ = {learning_, turns};
    reference_ = Offset();
    prompt_ = {before + LearnSentence(asked_), asked_, {}};
}

void GuidanceSession::JudgeLearning(Vec2 now) {
    const size_t i = size_t(learning_ - 1);
    if (const auto response = ResponseOf(reference_, now, asked_.turns, steady_.spread)) {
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
    // A change within the spread is seeing: no evidence either way.
    if (Length(change) >= steady_.spread) {
        if (Disagrees(Predicted(learned_, asked_), change)) ++strikes_;
        else strikes_ = 0;
    }
    // A change against what was learned teaches nothing until it is known to last.
    if (strikes_ == 0) UpdateResponses(learned_, asked_, change, steady_.spread);
    if (strikes_ >= kStrikesToRelearn) {
        Cancel();
        prompt_.text =
            "The screws no longer move the shadow as they did (was the camera turned, or does a screw slip?): learn "
            "them again";
        return;
    }
    Instruct("");
}

void GuidanceSession::Instruct(const std::string& before) {
    const Turn turn = NextTurn(PlanTurns(Offset(), learned_, params_.goal));
    if (steady_.px < params_.goal || turn.screw == 0) {
        phase_ = Phase::Collimated;
        reached_ = steady_.px;
        asked_ = {};
        prompt_ = {before + CollimatedText(), {}, {}};
        return;
    }
    phase_ = Phase::Guiding;
    asked_ = turn;
    reference_ = Offset();
    ++instructions_;
    prompt_ = {before + TurnSentence(turn), turn, {}};
}

std::string GuidanceSession::CollimatedText() const {
    if (steady_.px < params_.goal) return "Collimated: " + PixelText(steady_.px);
    return "As near as a sixteenth of a turn reaches: " + PixelText(steady_.px);
}

}  // namespace rz::measure
