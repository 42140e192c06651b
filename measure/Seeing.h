#pragma once
// The blur of a long exposure through the air, seen across one straight edge. Its transfer
// function is exp(-3.44 (lambda f / r0)^(5/3)) (Kolmogorov turbulence), so the profile across a
// line, whose Fourier transform is a cut through that function, is the symmetric stable law of
// index 5/3: exp(-|b t|^(5/3)) in Fourier space, b the blur's width. Its wings fall as
// |x|^(-8/3), far wider than a Gaussian's, and they carry light across the annulus of a heavily
// blurred star.
namespace rz::measure {

struct SeeingEdge {
    double rise;     // the share of the light of a step at 0 that reaches x
    double density;  // its derivative, the line's profile at x
};

// At x in widths from the edge (b = 1), from tables: a fit evaluates it thousands of times.
SeeingEdge SeeingEdgeAt(double x);

// The share of the light of a uniform disc of `radius` that reaches a point `rho` from its centre
// through the same blur, in 2 dimensions, both in widths. A small disc (a shadow a few blurs
// wide) is filled from all around, which a straight edge's rise leaves out.
double SeeingDiscAt(double rho, double radius);

}  // namespace rz::measure
