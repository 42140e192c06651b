#include "measure/CircleFit.h"

#include <algorithm>
#include <cmath>

#include "measure/Stats.h"

namespace rz::measure {
namespace {

// Coordinates of a frame are far from overflow: the plain root, which is several times cheaper
// than std::hypot's careful one in the fits' inner loops.
double Distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Solves the 3x3 system a x = b by Cramer's rule; false when it is singular.
bool Solve3(const double a[3][3], const double b[3], double x[3]) {
    auto det = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(a);
    if (!std::isfinite(d) || std::abs(d) < 1e-12) return false;
    for (int col = 0; col < 3; ++col) {
        double m[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = c == col ? b[r] : a[r][c];
        x[col] = det(m) / d;
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

// Kasa's fit: least squares of x^2 + y^2 + D x + E y + F around the points' mean, for conditioning.
bool Algebraic(const std::vector<Point>& p, const std::vector<uint8_t>& keep, Circle& c) {
    double mx = 0, my = 0, n = 0;
    for (size_t i = 0; i < p.size(); ++i)
        if (keep[i]) mx += p[i].x, my += p[i].y, ++n;
    mx /= n, my /= n;
    double a[3][3] = {}, b[3] = {};
    for (size_t i = 0; i < p.size(); ++i) {
        if (!keep[i]) continue;
        const double x = p[i].x - mx, y = p[i].y - my, z = x * x + y * y;
        const double row[3] = {x, y, 1};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) a[r][k] += row[r] * row[k];
            b[r] -= row[r] * z;
        }
    }
    double s[3];
    if (!Solve3(a, b, s)) return false;
    const double r2 = (s[0] * s[0] + s[1] * s[1]) / 4 - s[2];
    if (!(r2 > 0)) return false;
    c.x = mx - s[0] / 2, c.y = my - s[1] / 2, c.r = std::sqrt(r2);
    return true;
}

// Gauss-Newton on the distances of the points from the circle.
void Geometric(const std::vector<Point>& p, const std::vector<uint8_t>& keep, Circle& c) {
    for (int iteration = 0; iteration < 10; ++iteration) {
        double a[3][3] = {}, b[3] = {};
        for (size_t i = 0; i < p.size(); ++i) {
            if (!keep[i]) continue;
            const double ux = p[i].x - c.x, uy = p[i].y - c.y, d = Distance(ux, uy);
            if (d < 1e-9) continue;
            const double j[3] = {-ux / d, -uy / d, -1}, e = d - c.r;
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 3; ++k) a[r][k] += j[r] * j[k];
                b[r] -= j[r] * e;
            }
        }
        double step[3];
        if (!Solve3(a, b, step)) return;
        c.x += step[0], c.y += step[1], c.r += step[2];
        if (std::abs(step[0]) + std::abs(step[1]) + std::abs(step[2]) < 1e-6) return;
    }
}

}  // namespace

Outcome<Circle> FitCircle(const std::vector<Point>& points, Reason whyNot, const MeasureParams& params,
                          FitBuffers& buffers) {
    auto& [keep, residuals, absolute] = buffers;
    keep.assign(points.size(), 1);
    residuals.resize(points.size());
    const auto minPoints = size_t(params.minPoints);
    Circle c;
    for (int pass = 0; pass < params.fitPasses; ++pass) {
        const auto kept = static_cast<size_t>(std::count(keep.begin(), keep.end(), 1));
        if (kept < minPoints || !Algebraic(points, keep, c)) return whyNot;
        Geometric(points, keep, c);
        // Points further than a few robust deviations (and a third of a pixel) are dropped.
        absolute.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            residuals[i] = Distance(points[i].x - c.x, points[i].y - c.y) - c.r;
            if (keep[i]) absolute.push_back(residuals[i]);
        }
        const double limit = std::max(params.outlierSigmas * RobustSigma(absolute, 0), params.minOutlierLimit);
        bool changed = false;
        for (size_t i = 0; i < points.size(); ++i) {
            const uint8_t k = std::abs(residuals[i]) <= limit;
            changed |= k != keep[i];
            keep[i] = k;
        }
        if (!changed) break;
    }
    double sum = 0;
    int32_t n = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (keep[i]) sum += residuals[i] * residuals[i], ++n;
    if (size_t(n) < minPoints || !std::isfinite(c.x) || !std::isfinite(c.y) || !(c.r > 0) || !std::isfinite(c.r))
        return whyNot;
    c.residual = std::sqrt(sum / n);
    c.rays = n;
    return c;
}

}  // namespace rz::measure
