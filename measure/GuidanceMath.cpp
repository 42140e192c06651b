/*
 * Turns a measured shadow offset into screw turns, using each screw's learned response: the
 * shadow's shift in px per full turn. A steady reading before and after a turn gives a response,
 * and the responses then yield a plan whose largest turn is asked for first. What that turn did is
 * compared with its prediction and fed back into the responses. Nothing is kept here between
 * calls; the session holds the state.
 */
#include "measure/GuidanceMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rz::measure {

namespace {

double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// Two responses within this sine of each other's direction move the shadow along nearly one line:
// solving with both would ask for large, opposed turns.
constexpr double kMinPairSine = 0.2;

// The least-squares turn for one screw: it cancels the part of the offset along r and leaves the
// part across it as residual. r must not be zero.
Plan Single(Vec2 offset, size_t i, Vec2 r) {
    Plan plan;
    plan.turns[i] = RoundTurns(-Dot(offset, r) / Dot(r, r));
    plan.residual = Length(offset + plan.turns[i] * r);
    return plan;
}

double Turning(const Plan& plan) { return std::abs(plan.turns[0]) + std::abs(plan.turns[1]) + std::abs(plan.turns[2]); }

}  // namespace

double Length(Vec2 a) { return std::hypot(a.x, a.y); }

// Steps are sixteenths below an eighth of a turn and eighths from there: 0.17 first rounds to
// 0.1875, so is rounded again to 0.125.
double RoundTurns(double turns) {
    const double sixteenths = std::round(turns / kSixteenth) * kSixteenth;
    return std::abs(sixteenths) < 2 * kSixteenth ? sixteenths : std::round(turns / (2 * kSixteenth)) * 2 * kSixteenth;
}

double ChangeNoise(double spreadBefore, double spreadAfter) { return std::hypot(spreadBefore, spreadAfter); }

bool WithinNoise(Vec2 change, double noise) { return Length(change) < kNoChangeSpreads * noise; }

// Scaled to a full turn: a shift of 0.5 px after an eighth of a turn gives 4 px.
std::optional<Vec2> ResponseOf(Vec2 before, Vec2 after, double turns, double noise) {
    const Vec2 change = after - before;
    if (turns == 0 || WithinNoise(change, noise)) return std::nullopt;
    return (1 / turns) * change;
}

Plan PlanTurns(Vec2 offset, const Responses& responses, double goal) {
    const Plan none{{}, Length(offset)};
    std::optional<Plan> best;
    auto consider = [&](const Plan& plan, bool within) {
        // Single screws must reach the goal, pairs need only improve on doing nothing; among those
        // the least total turning wins, not the smallest residual.
        if (Turning(plan) == 0 || plan.residual >= none.residual || (within && plan.residual >= goal)) return;
        if (!best || Turning(plan) < Turning(*best)) best = plan;
    };
    for (size_t i = 0; i < 3; ++i)
        if (responses[i] && Length(*responses[i]) > 0) consider(Single(offset, i, *responses[i]), true);
    if (best) return *best;
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j) {
            if (!responses[i] || !responses[j]) continue;
            const Vec2 a = *responses[i], b = *responses[j];
            const double det = Cross(a, b);
            if (std::abs(det) < kMinPairSine * Length(a) * Length(b)) continue;
            // Cramer's rule for turns[i] a + turns[j] b = -offset.
            Plan plan;
            // With a = (4, 0), b = (0, 4) and offset (1, -2), det is 16 and the turns are -0.25
            // and 0.5.
            plan.turns[i] = RoundTurns(Cross(b, offset) / det);
            plan.turns[j] = RoundTurns(Cross(offset, a) / det);
            plan.residual = Length(offset + plan.turns[i] * a + plan.turns[j] * b);
            consider(plan, false);
        }
    if (best) return *best;
    // No pair fits (responses along one line, or one screw known): the single screw that comes
    // nearest, down to a sixteenth of a turn.
    for (size_t i = 0; i < 3; ++i)
        if (responses[i] && Length(*responses[i]) > 0) {
            Plan plan = Single(offset, i, *responses[i]);
            if (plan.turns[i] == 0) {
                const double sign = Dot(offset, *responses[i]) > 0 ? -1 : 1;
                plan.turns[i] = sign * kSixteenth;
                plan.residual = Length(offset + plan.turns[i] * *responses[i]);
            }
            // A forced sixteenth can overshoot, so it counts only if it shortens the offset.
            if (plan.residual < none.residual && (!best || plan.residual < best->residual)) best = plan;
        }
    return best ? *best : none;
}

Turn NextTurn(const Plan& plan) {
    Turn turn;
    // Equal turns go to the lower screw number; an empty plan leaves screw 0.
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(plan.turns[i]) > std::abs(turn.turns)) turn = {int32_t(i + 1), plan.turns[i]};
    turn.turns = std::clamp(turn.turns, -kMaxTurns, kMaxTurns);
    return turn;
}

Vec2 Predicted(const Responses& responses, Turn turn) {
    if (turn.screw < 1 || turn.screw > 3 || !responses[size_t(turn.screw - 1)]) return {};
    return turn.turns * *responses[size_t(turn.screw - 1)];
}

bool Disagrees(Vec2 predicted, Vec2 seen) {
    const double lengths = Length(predicted) * Length(seen);
    if (lengths == 0) return false;
    return Dot(predicted, seen) / lengths < std::cos(kDisagreeDegrees * std::numbers::pi / 180);
}

bool UpdateResponses(Responses& responses, Turn turn, Vec2 change, double noise) {
    if (turn.turns == 0 || turn.screw < 1 || turn.screw > 3 || WithinNoise(change, noise)) return false;
    // J += (change - J t) t^T / (t^T t): with t one screw's turn, only that screw's column moves.
    std::optional<Vec2>& r = responses[size_t(turn.screw - 1)];
    const Vec2 before = r ? *r : Vec2{};
    // For one screw this reduces to change / turns, so the old response is replaced, not averaged.
    r = before + (1 / turn.turns) * (change - turn.turns * before);
    return true;
}

}  // namespace rz::measure
