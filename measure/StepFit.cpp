#include "measure/StepFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "measure/Solve.h"

namespace rz::measure {
namespace {

constexpr double kMinWidth = 0.3, kMaxWidth = 6;  // px: sharper than a pixel's blur, or a blur wider than a fringe
constexpr int kIterations = 20;
constexpr double kSettled = 1e-3;  // px: far below what a centre fitted from many edges can show

// The normal distribution and its density from tables with linear interpolation (error below 1e-5):
// a fit evaluates them thousands of times a frame, several times faster than erfc and exp.
constexpr double kTableReach = 8, kTableStep = 1.0 / 64;
constexpr auto kTableSize = size_t(2 * kTableReach / kTableStep) + 2;

struct Tables {
    std::array<double, kTableSize> phi{}, density{};
    Tables() {
        for (size_t i = 0; i < kTableSize; ++i) {
            const double u = -kTableReach + double(i) * kTableStep;
            phi[i] = 0.5 * std::erfc(-u / std::numbers::sqrt2);
            density[i] = std::exp(-u * u / 2) / std::sqrt(2 * std::numbers::pi);
        }
    }
};
const Tables kTables;

double Lookup(const std::array<double, kTableSize>& table, double u) {
    const double at = (std::clamp(u, -kTableReach, kTableReach) + kTableReach) / kTableStep;
    const auto i = std::min(size_t(at), kTableSize - 2);
    return table[i] + (at - double(i)) * (table[i + 1] - table[i]);
}

double Phi(double u) { return Lookup(kTables.phi, u); }
double Density(double u) { return Lookup(kTables.density, u); }

}  // namespace

std::optional<Step> FitStep(std::span<const double> r, std::span<const double> v, bool brightBeyond, double guess,
                            std::optional<double> width) {
    const double d = brightBeyond ? -1 : 1;
    // Parameters: dark, bright - dark, at, width.
    double p[4] = {0, 0, guess, width.value_or(1.5)};
    double darkSum = 0, brightSum = 0;
    int darkCount = 0, brightCount = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        if (d * (guess - r[i]) > 0) brightSum += v[i], ++brightCount;
        else darkSum += v[i], ++darkCount;
    }
    if (brightCount < 3 || darkCount < 3) return std::nullopt;
    p[0] = darkSum / darkCount, p[1] = brightSum / brightCount - p[0];
    const int n = width ? 3 : 4;
    auto cost = [&](const double q[4]) {
        double sum = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            const double e = v[i] - (q[0] + q[1] * Phi(d * (q[2] - r[i]) / q[3]));
            sum += e * e;
        }
        return sum;
    };
    double lambda = 1e-3, current = cost(p);
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        double jtj[kMaxUnknowns][kMaxUnknowns] = {}, jte[kMaxUnknowns] = {};
        for (size_t i = 0; i < r.size(); ++i) {
            const double u = d * (p[2] - r[i]) / p[3], phi = Phi(u), density = Density(u);
            const double j[4] = {1, phi, p[1] * density * d / p[3], -p[1] * density * u / p[3]};
            const double e = v[i] - (p[0] + p[1] * phi);
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) jtj[a][b] += j[a] * j[b];
                jte[a] += j[a] * e;
            }
        }
        for (int a = 0; a < n; ++a) jtj[a][a] *= 1 + lambda;
        double step[kMaxUnknowns] = {};
        if (!Solve(n, jtj, jte, step)) return std::nullopt;
        double next[4] = {p[0] + step[0], p[1] + step[1], p[2] + step[2], n == 4 ? std::clamp(p[3] + step[3], kMinWidth, kMaxWidth) : p[3]};
        const double after = cost(next);
        if (after <= current) {
            const bool settled = std::abs(next[2] - p[2]) < kSettled && std::abs(next[3] - p[3]) < kSettled;
            std::copy(next, next + 4, p);
            current = after;
            lambda = std::max(1e-7, lambda / 3);
            if (settled) break;
        } else {
            lambda *= 4;
        }
    }
    // The step must lie among the samples, and be a fall toward the dark side.
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    if (!(p[1] > 0) || !(p[2] > *lo && p[2] < *hi) || !std::isfinite(current)) return std::nullopt;
    return Step{p[0], p[0] + p[1], p[2], p[3]};
}

std::optional<double> StepCrossing(const Step& step, bool brightBeyond, double blur, double level) {
    const double q = (level - step.dark) / (step.bright - step.dark);
    if (!(q > 0.02 && q < 0.98)) return std::nullopt;
    double u = 0;  // Phi(u) = q by Newton's method, from the middle
    for (int i = 0; i < 8; ++i) u -= (Phi(u) - q) / Density(u);
    const double blurred = std::hypot(step.width, blur);
    return brightBeyond ? step.at + blurred * u : step.at - blurred * u;
}

}  // namespace rz::measure
