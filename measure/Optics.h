#pragma once
// What is known of the optics that made a frame: the camera's pixel and the telescope's focal
// ratio. A frame's file may tell them (a FITS header), a camera may (INDI), the user may.
#include <optional>

namespace rz::measure {

struct Optics {
    std::optional<double> pixelUm;  // a pixel's side as the frame stores it (binning included), micrometres
    std::optional<double> fRatio;   // focal length / aperture
};

// Each value from `given` where it holds one, else from `known`: what the user gives is taken as
// given, over what a frame's header or its camera says.
Optics Either(const Optics& given, const Optics& known);

// Whether a value read or typed can be a pixel's side or a focal ratio: above 0, at most 100
// (no camera has pixels of a tenth of a millimetre, no telescope f/100).
bool Plausible(double value);

}  // namespace rz::measure
