#pragma once
// An edge hidden by missing pixels, located from the samples on both sides of the gap: a blurred
// step, dark + (bright - dark) * Phi((at - r) / width) with the bright side toward smaller r (or
// larger r when `brightBeyond`), fitted to them by least squares.
#include <optional>
#include <span>

namespace rz::measure {

struct Step {
    double dark = 0, bright = 0;  // the levels on either side
    double at = 0;                // where the step is halfway, px along the ray
    double width = 0;             // its Gaussian sigma, px
};

// `r` and `v`: the known samples' places and values. With `width` the step's width is held, else
// fitted too. None when the samples do not hold a step.
std::optional<Step> FitStep(std::span<const double> r, std::span<const double> v, bool brightBeyond, double guess,
                            std::optional<double> width);

// Where the step, blurred as the profiles are (a Gaussian of `blur` px), crosses `level`; none when
// the level lies outside its range.
std::optional<double> StepCrossing(const Step& step, bool brightBeyond, double blur, double level);

}  // namespace rz::measure
