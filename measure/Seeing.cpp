#include "measure/Seeing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace rz::measure {
namespace {

constexpr double kIndex = 5.0 / 3;
constexpr double kReach = 40, kStep = 1.0 / 64;  // widths; beyond the reach the wings' series holds
constexpr auto kSize = size_t(kReach / kStep) + 2;

// The leading terms of the wings: density = sum a_k x^(-k index - 1) with
// a_k = (-1)^(k+1) Gamma(k index + 1) / k! sin(k pi index / 2) / pi, and 1 - rise their integral.
SeeingEdge Wings(double x) {
    const double a1 = std::tgamma(kIndex + 1) * std::sin(std::numbers::pi * kIndex / 2) / std::numbers::pi;
    const double a2 = -std::tgamma(2 * kIndex + 1) / 2 * std::sin(std::numbers::pi * kIndex) / std::numbers::pi;
    const double x1 = std::pow(x, -kIndex), x2 = x1 * x1;
    return {1 - a1 / kIndex * x1 - a2 / (2 * kIndex) * x2, (a1 * x1 + a2 * x2) / x};
}

// The density (1/pi) integral of cos(t x) exp(-t^index) dt over t > 0 by the trapezoidal rule,
// on a grid of x and halfway between, and the rise 1/2 plus its integral from 0 by Simpson's rule;
// computed once, when first asked for (about 15 ms).
struct Table {
    std::vector<SeeingEdge> at = std::vector<SeeingEdge>(kSize);
    Table() {
        constexpr double dt = 0.005, last = 6.5;  // exp(-last^index) is 1.5e-10
        const auto steps = size_t(last / dt);
        std::vector<double> weight(steps + 1);
        for (size_t k = 0; k <= steps; ++k) weight[k] = (k == 0 ? 0.5 : 1.0) * dt * std::exp(-std::pow(double(k) * dt, kIndex));
        auto density = [&](double x) {
            const double c1 = std::cos(x * dt), s1 = std::sin(x * dt);
            double c = 1, s = 0, sum = weight[0];
            for (size_t k = 1; k <= steps; ++k) {
                const double cn = c * c1 - s * s1;
                s = s * c1 + c * s1, c = cn;
                sum += weight[k] * c;
            }
            return sum / std::numbers::pi;
        };
        at[0] = {0.5, density(0)};
        for (size_t i = 1; i < kSize; ++i) {
            const double x = double(i) * kStep, middle = density(x - kStep / 2), end = density(x);
            at[i] = {at[i - 1].rise + kStep / 6 * (at[i - 1].density + 4 * middle + end), end};
        }
    }
};

// The blur's radial spread in 2 dimensions: the share of its light within r of its centre, on a
// grid of r. Its density K(r) follows from the profile across a line f by Abel's inversion,
// K(r) = -(1/pi) integral of f'(r cosh u) du over u > 0.
constexpr double kRadialReach = 60, kRadialStep = 1.0 / 16;
constexpr auto kRadialSize = size_t(kRadialReach / kRadialStep) + 1;

struct Radial {
    std::vector<double> within = std::vector<double>(kRadialSize, 0);
    Radial() {
        auto slope = [](double x) {  // f'(x), x >= 0
            constexpr double h = 1.0 / 128;
            return (SeeingEdgeAt(x + h).density - SeeingEdgeAt(std::max(0.0, x - h)).density) / (x + h - std::max(0.0, x - h));
        };
        auto density = [&](double r) {
            constexpr double du = 0.02;
            double sum = 0;
            for (double u = du / 2; u < 9; u += du) sum += slope(r * std::cosh(u));
            return -sum * du / std::numbers::pi;
        };
        double last = 0;  // 2 pi r K(r) at the previous point
        for (size_t i = 1; i < kRadialSize; ++i) {
            const double r = double(i) * kRadialStep, now = 2 * std::numbers::pi * r * density(r);
            within[i] = within[i - 1] + kRadialStep * (last + now) / 2;
            last = now;
        }
    }
    double At(double r) const {
        if (!(r < kRadialReach)) return within.back();
        r = std::max(r, 0.0);
        const double x = r / kRadialStep;
        const auto i = size_t(x);
        return within[i] + (x - double(i)) * (within[i + 1] - within[i]);
    }
};

}  // namespace

double SeeingDiscAt(double rho, double radius) {
    static const Radial radial;
    rho = std::abs(rho);
    if (!(radius > 0)) return 0;
    if (rho < 1e-9) return radial.At(radius);
    // Light from the circle of radius r about the point: the share of that circle inside the disc.
    const double from = std::abs(radius - rho), to = radius + rho;
    double sum = rho < radius ? radial.At(from) : 0;
    constexpr int kSteps = 64;
    const double step = (to - from) / kSteps;
    double before = radial.At(from);
    for (int i = 1; i <= kSteps; ++i) {
        const double r = from + i * step, mid = r - step / 2, after = radial.At(r);
        const double c = std::clamp((rho * rho + mid * mid - radius * radius) / (2 * rho * mid), -1.0, 1.0);
        sum += std::acos(c) / std::numbers::pi * (after - before);
        before = after;
    }
    return sum;
}

SeeingEdge SeeingEdgeAt(double x) {
    static const Table table;
    const double a = std::abs(x);
    SeeingEdge e;
    if (!(a < kReach)) {  // NaN too, which reads NaN
        e = Wings(a);
    } else {
        const double at = a / kStep;
        const auto i = size_t(at);
        const double f = at - double(i);
        const SeeingEdge &p = table.at[i], &q = table.at[i + 1];
        e = {p.rise + f * (q.rise - p.rise), p.density + f * (q.density - p.density)};
    }
    if (x < 0) e.rise = 1 - e.rise;
    return e;
}

}  // namespace rz::measure
