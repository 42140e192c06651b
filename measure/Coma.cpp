#include "measure/Coma.h"

#include <cmath>

namespace rz::measure {

// Coma c (3 rho^3 - 2 rho) cos theta moves the traced rim of radius r by 2q c (9 r^2 - 2), so the
// shadow sits -18 q c (1 - e^2) px from the disc, q = lambda N / pixel px per lambda/D. Over the
// annulus e..1, with the tilt it carries there taken out, that coma has the RMS
// c (1 - e^2) sqrt((1 + 4 e^2 + e^4) / (8 (1 + e^2))): the (1 - e^2) cancel.
double ComaWavesPerPixel(double pixelUm, double fRatio, double obstruction) {
    const double e2 = obstruction * obstruction;
    const double q = kComaWavelengthUm * fRatio / pixelUm;
    return std::sqrt((1 + 4 * e2 + e2 * e2) / (8 * (1 + e2))) / (18 * q);
}

std::optional<Coma> ComaOf(double offsetPx, double sigmaPx, double obstruction, const Optics& optics) {
    if (!optics.pixelUm || !optics.fRatio || !Plausible(*optics.pixelUm) || !Plausible(*optics.fRatio) ||
        !(obstruction >= 0 && obstruction < 1))
        return std::nullopt;
    const double perPixel = ComaWavesPerPixel(*optics.pixelUm, *optics.fRatio, obstruction);
    Coma coma{.waves = std::abs(offsetPx) * perPixel, .sigma = sigmaPx * perPixel, .pixelUm = *optics.pixelUm,
              .fRatio = *optics.fRatio, .obstruction = obstruction};
    coma.diffractionLimited = coma.waves <= kMarechalWaves;
    return coma;
}

std::optional<Coma> ComaOf(const Result& r, const Optics& optics) {
    if (!r.Found() || !(r.outer.r > 0)) return std::nullopt;
    return ComaOf(r.offset.px, r.sigma, r.inner.r / r.outer.r, optics);
}

}  // namespace rz::measure
