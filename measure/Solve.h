#pragma once
// A small dense linear system, the normal equations of a least-squares step.
namespace rz::measure {

inline constexpr int kMaxUnknowns = 6;

// Solves the n x n system a x = b (n <= kMaxUnknowns) by Gaussian elimination with partial
// pivoting; a and b are overwritten. False when the system is singular.
bool Solve(int n, double a[kMaxUnknowns][kMaxUnknowns], double b[kMaxUnknowns], double x[kMaxUnknowns]);

}  // namespace rz::measure
