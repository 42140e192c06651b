/*
 * Solves n linear equations by Gaussian elimination with row pivoting, then back substitution,
 * using a and b as scratch space.
 */
#include "measure/Solve.h"

#include <cmath>
#include <utility>

namespace rz::measure {

bool Solve(int n, double a[kMaxUnknowns][kMaxUnknowns], double b[kMaxUnknowns], double x[kMaxUnknowns]) {
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        // Negated so that a NaN pivot fails too; x is still unwritten here.
        if (!(std::abs(a[pivot][c]) > 1e-12)) return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    // Last unknown first, since row c needs every x[k] with k > c.
    for (int c = n - 1; c >= 0; --c) {
        double sum = b[c];
        for (int k = c + 1; k < n; ++k) sum -= a[c][k] * x[k];
        x[c] = sum / a[c][c];
    }
    return true;
}

}  // namespace rz::measure
