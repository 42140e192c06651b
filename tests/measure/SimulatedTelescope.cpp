/*
 * Keeps a telescope's true state (screw turns, star position, camera angle) and derives the
 * shadow's offset from it on request. Frame adds seeing to that truth, and Reading turns a frame
 * into a measurement result. SimulatedUser closes the loop by answering a prompt with turns and
 * star moves, which change the next reading. Each object draws from its own seeded generator, so
 * the order of calls, even of readings alone, shapes a run.
 */
#include "tests/measure/SimulatedTelescope.h"

#include <cmath>
#include <numbers>

namespace rz::test {

using measure::Vec2;

namespace {

Vec2 Rotated(Vec2 v, double degrees) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

// home_ copies star_, so star_ must stay declared before it.
SimulatedTelescope::SimulatedTelescope(const TelescopeParams& params)
    : params_(params), star_{params.width / 2, params.height / 2}, home_(star_), random_(params.seed) {}

// Mirrors first, then rotates; the order matters. With the camera at 90 degrees, a mirrored (1, 0)
// becomes (-1, 0) and then (0, -1); the other order would give (0, 1).
Vec2 SimulatedTelescope::ToImage(Vec2 telescope) const {
    const Vec2 seen = params_.mirrored ? Vec2{-telescope.x, telescope.y} : telescope;
    return Rotated(seen, params_.cameraDeg);
}

Vec2 SimulatedTelescope::Response(int32_t screw) const {
    const size_t i = size_t(screw - 1);
    return ToImage(params_.strength[i] * Rotated({1, 0}, params_.screwDeg[i]));
}

// The field term is added without ToImage because the star's position is already in image pixels.
Vec2 SimulatedTelescope::Offset() const {
    Vec2 offset = ToImage(params_.base) + params_.fieldSlope * (star_ - home_);
    for (int32_t screw = 1; screw <= 3; ++screw) offset = offset + turned_[size_t(screw - 1)] * Response(screw);
    return offset;
}

DonutParams SimulatedTelescope::Frame() {
    std::normal_distribution<double> seeing(0, params_.seeing);
    const Vec2 offset = Offset();
    DonutParams frame;
    frame.width = int32_t(params_.width);
    frame.height = int32_t(params_.height);
    frame.cx = star_.x;
    frame.cy = star_.y;
    frame.radius = params_.radius;
    frame.dx = offset.x + seeing(random_);
    frame.dy = offset.y + seeing(random_);
    frame.seed = random_();
    // A peak of 0 marks a lost star; Reading then returns its result as constructed.
    if (std::uniform_real_distribution<double>(0, 1)(random_) < params_.lostShare) frame.peak = 0;
    return frame;
}

measure::Result SimulatedTelescope::Reading() {
    const DonutParams frame = Frame();
    measure::Result r;
    if (frame.peak == 0) return r;
    r.reason = measure::Reason::None;
    r.outer = {frame.cx, frame.cy, frame.radius, 0.1, 360};
    r.inner = {frame.cx + frame.dx, frame.cy + frame.dy, frame.radius * frame.obstruction, 0.1, 360};
    r.offset.dx = frame.dx;
    r.offset.dy = frame.dy;
    r.offset.px = std::hypot(frame.dx, frame.dy);
    r.offset.percent = 100 * r.offset.px / frame.radius;
    return r;
}

// With a shake of 0.2 and a radius of 60, the star jumps by up to 12 px on each axis.
void SimulatedTelescope::TurnScrew(int32_t screw, double turns) {
    turned_[size_t(screw - 1)] += turns;
    std::uniform_real_distribution<double> shake(-params_.shake * params_.radius, params_.shake * params_.radius);
    star_ = star_ + Vec2{shake(random_), shake(random_)};
}

bool SimulatedUser::Act(const measure::Prompt& prompt, SimulatedTelescope& telescope) {
    std::uniform_real_distribution<double> unit(-1, 1);
    // An arrow comes first: the star is moved and no screw is turned, even if the prompt also
    // names one.
    if (prompt.toward) {
        telescope.MoveStar((1 + 0.1 * unit(random_)) * *prompt.toward);
        return false;
    }
    if (prompt.turn.screw == 0) return false;
    // Noted before the turn, because TurnScrew shakes the star away from it.
    const Vec2 place = telescope.Star();
    telescope.TurnScrew(prompt.turn.screw, prompt.turn.turns * (1 + amountError_ * unit(random_)));
    const double off = placeError_ * telescope.Radius();
    telescope.MoveStar(place - telescope.Star() + Vec2{off * unit(random_), off * unit(random_)});
    return true;
}

}  // namespace rz::test
