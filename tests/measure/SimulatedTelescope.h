#pragma once
// A telescope, a camera and a user in code, for the guidance's tests: the shadow's offset is
// base + sum of turns_i * r_i, each screw with its own direction and strength; the camera may be
// turned by any angle and mirrored; seeing jitters each reading; turning a screw shakes the star
// across the field, and the user brings it back, never exactly.
#include <array>
#include <random>
#include <string>

#include "measure/Guidance.h"
#include "measure/Measure.h"
#include "tests/measure/Donut.h"

namespace rz::test {

struct TelescopeParams {
    std::string name;
    measure::Vec2 base{3, 2};  // the offset before any turn, in the telescope's own frame, px
    // Which way a clockwise turn of each screw moves the shadow (degrees, y down) and how far (px a
    // turn), in the telescope's frame. Screws push where their markers stand.
    std::array<double, 3> screwDeg{-90, 30, 150};
    std::array<double, 3> strength{8, 8, 8};
    double cameraDeg = 0;    // the camera turned by this much about its axis
    bool mirrored = false;   // a diagonal or a flip in the capture program
    double seeing = 0.15;    // standard deviation of each reading's dx and dy, px
    double lostShare = 0.03; // readings that find no star
    double shake = 0.2;      // a turn moves the star by up to this share of the radius
    double fieldSlope = 0;   // offset per px the star stands from its first place (off axis)
    double width = 400, height = 400, radius = 60;
    uint32_t seed = 1;
};

class SimulatedTelescope {
public:
    explicit SimulatedTelescope(const TelescopeParams& params);

    // One reading as the measurement would give it: the truth with seeing.
    measure::Result Reading();
    // The same reading as a frame's truth, to render with MakeDonut.
    DonutParams Frame();

    void TurnScrew(int32_t screw, double turns);
    void MoveStar(measure::Vec2 by) { star_ = star_ + by; }
    void TurnCamera(double degrees) { params_.cameraDeg += degrees; }

    // In the camera's image, px.
    measure::Vec2 Offset() const;
    measure::Vec2 Star() const { return star_; }
    double Radius() const { return params_.radius; }
    // A screw's clockwise turn as the camera sees it, px a turn.
    measure::Vec2 Response(int32_t screw) const;

private:
    measure::Vec2 ToImage(measure::Vec2 telescope) const;

    TelescopeParams params_;
    std::array<double, 3> turned_{};
    measure::Vec2 star_, home_;
    std::mt19937 random_;
};

// Reads the session's prompt as a user would and does what it asks: turns the screw named by the
// amount asked within +-amountError, puts the star back within placeError of the radius from where
// it stood, and presses Done; or moves the star along the arrow.
class SimulatedUser {
public:
    explicit SimulatedUser(uint32_t seed, double amountError = 0.25, double placeError = 0.05)
        : random_(seed), amountError_(amountError), placeError_(placeError) {}
    // True when the user pressed Done.
    bool Act(const measure::Prompt& prompt, SimulatedTelescope& telescope);

private:
    std::mt19937 random_;
    double amountError_, placeError_;
};

}  // namespace rz::test
