#pragma once
// The geometric edges of the disc and of its shadow from their diffraction pattern. A real
// defocused star's edges carry Fresnel fringes, and where a threshold crosses them depends on the
// fringes' width, which coma varies around the ring, and on the light the other edge sends across
// the annulus: a threshold's circles read the offset 10-50 % wrong. Across the annulus, the disc
// seen along one direction is a slit lit by a converging wave: the intensity is that of Fresnel
// diffraction by two straight edges, 1/2 |F((outer - s) / w) - F((inner - s) / w)|^2 with F the
// complex Fresnel integral and w the fringes' width, made broadband by the star's light and
// blurred by the air. That pattern is fitted in sectors of the ring, from the threshold's circles,
// and its edges lie where the geometry puts them whatever the fringes, the colour and the blur.
// A long exposure through heavy seeing blurs the fringes away but leaves each edge lopsided, and
// its wide blur carries each edge's light across the annulus, so the threshold reads the offset
// 15 % short: there each edge's fringes are fitted through the air's blur (Seeing.h), apart.
#include <memory>
#include <optional>
#include <vector>

#include "measure/CircleFit.h"
#include "measure/Measure.h"
#include "measure/Params.h"
#include "measure/Smooth.h"

namespace rz::measure {

// What a frame's fit found, kept for the next frames of the same star.
struct FringeCarry;

// Buffers kept between frames.
struct FringeBuffers {
    FringeBuffers();
    ~FringeBuffers();
    std::vector<double> d, weight, wide;
    std::vector<double> hole;  // through seeing, the shadow's fill against its straight edge's, per px from its centre
    std::vector<Point> outer, inner;
    FitBuffers fit;
    // What the frame before found, and the buffer this frame's fit fills: swapped once it holds.
    std::unique_ptr<FringeCarry> carry, next;
};

struct Annulus {
    Circle outer, inner;
    double sigma = 0;  // the fringes' own standard error of the offset per axis, px; 0 for a threshold's circles
    bool fitted = false;  // fitted to the pattern, not a threshold's circles
};

// The annulus's geometric circles fitted to the fringes of the region's raw samples, from the
// circles a threshold placed, or to their blur where seeing wider than `minSeeingBlur` blurred
// them away. None where the pattern does not hold: no fringes and no wide blur (a geometric
// drawing), a shadow too small against the fringes for its edge to be straight over one, or
// sectors that disagree; the threshold's circles stand then. The circles found keep the residual
// and the count of the threshold's; `sigma` says how far their sectors scatter about them, and
// through seeing how far the blur's model may be wrong.
// With `params.fringeCarries` above 0, the pattern found (its spectrum, blur and width) and each
// sector's fit start the next frame's fits where its threshold's circles lie within a fringe of
// these, for that many frames; then the pattern is searched afresh.
std::optional<Annulus> FitFringes(const Region& region, const Annulus& threshold, const MeasureParams& params,
                                  FringeBuffers& buffers);

}  // namespace rz::measure
