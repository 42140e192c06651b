#pragma once
// The screw guidance's arithmetic: what a turn of each screw does to the shadow's offset, learned
// from the user's own turns, and which turns cancel the offset.
//
// A turn counts positive clockwise, as the user faces the screw heads; screws are numbered 1..3 as
// the overlay's markers show them. Offsets are image pixels (dx right, dy down).
#include <array>
#include <cstdint>
#include <optional>

namespace rz::measure {

struct Vec2 {
    double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(double k, Vec2 a) { return {k * a.x, k * a.y}; }
double Length(Vec2 a);

// The change of the steady offset per clockwise turn of each screw; none where not learned, or
// where the screw did not move the shadow.
using Responses = std::array<std::optional<Vec2>, 3>;

struct Turn {
    int32_t screw = 0;  // 1..3; 0 for none
    double turns = 0;   // a multiple of 1/8, or 1/16 below 1/8; + clockwise
};

inline constexpr double kSixteenth = 1.0 / 16;
inline constexpr double kMaxTurns = 1;  // in one instruction
// A change of the steady offset below this many times its noise is seeing, not a screw's doing.
inline constexpr double kNoChangeSpreads = 3;
// A change further than this from the predicted direction contradicts what was learned.
inline constexpr double kDisagreeDegrees = 60;

// To eighths of a turn, which a hand turns and an eye judges; to sixteenths only below an eighth.
double RoundTurns(double turns);

// The noise of the change between two steady offsets, from the spreads of both.
double ChangeNoise(double spreadBefore, double spreadAfter);
// A change below kNoChangeSpreads times the noise: seeing alone makes it.
bool WithinNoise(Vec2 change, double noise);

// A learning turn's response: the change per turn, or none when the change is within the noise.
std::optional<Vec2> ResponseOf(Vec2 before, Vec2 after, double turns, double noise);

// The turns of each screw (rounded by RoundTurns, uncapped) that the responses say bring `offset`
// nearest to zero: one screw when one screw comes within `goal`, else the pair with the least
// turning; all zero when no 1/16 turn of any screw would bring the offset nearer.
struct Plan {
    std::array<double, 3> turns{};
    double residual = 0;  // the offset's length the responses predict after the turns
};
Plan PlanTurns(Vec2 offset, const Responses& responses, double goal);

// The one instruction to give from a plan: the screw with the largest turn, at most kMaxTurns.
Turn NextTurn(const Plan& plan);

// The offset's change the responses predict for a turn.
Vec2 Predicted(const Responses& responses, Turn turn);

// True when `seen` points more than kDisagreeDegrees away from `predicted`.
bool Disagrees(Vec2 predicted, Vec2 seen);

// Broyden's rank-one update from a turn and the change it made. With one screw turned it makes that
// screw's response the change seen per turn. Rejected (false, nothing changed) when the change is
// within the noise: a turn forgotten teaches nothing.
bool UpdateResponses(Responses& responses, Turn turn, Vec2 change, double noise);

}  // namespace rz::measure
