#pragma once
// The shadow's offset as the coma it stands for, in waves RMS at 550 nm, and whether that coma
// alone leaves the star within the diffraction limit (docs/coma.md derives it).
#include <optional>

#include "measure/Measure.h"
#include "measure/Optics.h"

namespace rz::measure {

inline constexpr double kComaWavelengthUm = 0.55;  // the eye's and a colour camera's middle
inline constexpr double kMarechalWaves = 0.075;    // RMS wavefront error of a Strehl ratio of 0.8

struct Coma {
    double waves = 0;          // RMS over the clear aperture, tilt taken out, at 550 nm
    double sigma = 0;          // its standard error, from the offset's
    bool diffractionLimited = false;  // waves at most kMarechalWaves
    double pixelUm = 0, fRatio = 0, obstruction = 0;  // what it was worked out from
};

// Waves RMS of coma per pixel of offset, for an obstruction ratio `obstruction` (the shadow's
// radius / the disc's, 0 to below 1).
double ComaWavesPerPixel(double pixelUm, double fRatio, double obstruction);

// None unless both the pixel and the focal ratio are known and plausible and the obstruction lies
// in [0, 1).
std::optional<Coma> ComaOf(double offsetPx, double sigmaPx, double obstruction, const Optics& optics);
// A measured frame's: its offset, its sigma, the obstruction as its fit found it. None when the
// frame was not measured.
std::optional<Coma> ComaOf(const Result& r, const Optics& optics);

}  // namespace rz::measure
