#pragma once
// Frames of a defocused star made by wave optics: |FFT(pupil * exp(2 pi i W))|^2, with W the
// defocus plus coma, astigmatism, spherical aberration and tilt, a pupil with a central
// obstruction and spider vanes, one or several wavelengths, von Karman seeing (one frozen screen
// for a short exposure, its ensemble mean for a long one) and photon noise. Their edges carry the
// Fresnel fringes, the colour and the speckle of real frames, which the geometric donuts
// (Donut.h) lack.
//
// The truth comes from geometric optics: a ray through the pupil point p lands at
// x = centre + 2q grad W(p) (W in waves, p on the unit pupil, q = px per lambda/D), so the
// aperture's rim and the obstruction's rim are traced through that map, a circle is fitted to each
// traced curve, and the offset is the difference of their centres.
#include <cstdint>
#include <vector>

#include "measure/Image.h"
#include "measure/Measure.h"

namespace rz::test {

// The wavefront, in waves at the reference wavelength, over the unit pupil (x, y), rho^2 = x^2 + y^2.
struct Wavefront {
    double defocus = 0;                    // d rho^2: the disc's radius is 4 q d px
    double comaX = 0, comaY = 0;           // c (3 rho^2 - 2) x, and the same with y
    double astigmatism = 0, astigmatism45 = 0;  // a (x^2 - y^2), and a 2 x y
    double spherical = 0;                  // s (6 rho^4 - 6 rho^2 + 1)
    double tiltX = 0, tiltY = 0;           // t x, t y: moves the whole star by 2 q t px

    double At(double x, double y) const;
    // dW/dx, dW/dy.
    void Gradient(double x, double y, double& gx, double& gy) const;
};

struct WaveParams {
    int32_t size = 256;       // frame side, px
    double q = 2;             // px per lambda/D at the reference wavelength
    int32_t oversample = 1;   // drawn on a grid this many times finer, then binned: a q below 2 stays sampled
    Wavefront w;
    double obstruction = 0.35;  // the obstruction's radius / the aperture's
    int32_t vanes = 0;          // spider vanes from the obstruction outward, evenly spaced
    double vaneWidth = 0.01;    // share of the aperture's diameter
    double vaneDeg = 10;        // the first vane's direction (0 = right, 90 = down)
    std::vector<double> wavelengths{1.0};  // relative to the reference, equal in light
    double dOverR0 = 0;       // seeing at the reference wavelength: aperture / Fried's parameter (0: none)
    double l0OverD = 50;      // the outer scale / the aperture
    bool longExposure = false;  // the ensemble mean of the screens, else one frozen screen
    double peak = 0;          // photons at the disc's mean level; 0: no noise, a float frame of that level 1
    double background = 0;    // photons (or level) of the sky
    uint32_t seed = 1;
};

// The disc radius for a defocus, and the defocus for a radius, px.
double DiscRadius(const WaveParams& p);
void SetDiscRadius(WaveParams& p, double radius);

// The frame: float samples (the disc's mean level 1) without noise, else 16-bit photon counts.
measure::Image MakeWaveDonut(const WaveParams& p);

// The same star drawn by geometric optics alone: rays through a dense grid of pupil points, each
// landing where 2q grad W sends it (no diffraction, no colour, no seeing, no noise). The
// measurement must read the traced truth on it, which ties the truth to the measurement's frame.
measure::Image MakeRayDonut(const WaveParams& p);

struct WaveTruth {
    measure::Circle outer, inner;  // circles fitted to the traced rims, px
    double dx = 0, dy = 0;         // inner centre minus outer centre
};
// The telescope's truth; `throughScreen`, for a short exposure, the rims traced through its frozen
// screen as well: this frame's own truth, which the air's coma moves from the telescope's.
WaveTruth TraceRims(const WaveParams& p, bool throughScreen = false);

// Where the pupil's centre lands in the frame, px: the geometric map's origin.
double FrameCentre(const WaveParams& p);

// 2q <grad W> over the clear pupil (vanes and obstruction taken out), plus the frame centre: the
// centroid the image must have.
void MeanGradientPlace(const WaveParams& p, double& x, double& y);

// The von Karman phase structure function at the reference wavelength, rad^2, for two pupil points
// `r` aperture diameters apart.
double StructureFunction(double r, double dOverR0, double l0OverD);

// The same star through a brightness curve: 16-bit samples of (v / highest)^exponent.
measure::Image GammaRemap(const measure::Image& frame, double exponent);

// A side for the frame that holds a disc of `radius` px and its fringes: a product of 2, 3 and 5.
int32_t FrameSideFor(double radius);

}  // namespace rz::test
