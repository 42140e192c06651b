#include "measure/Fringes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <span>
#include <utility>

#include "measure/Seeing.h"
#include "measure/Solve.h"

namespace rz::measure {
namespace {

// The Fresnel integrals C(v) + i S(v) and their derivative exp(i pi v^2 / 2) from tables within
// kReach, by their asymptotic form beyond (error below 3e-4 there): a fit evaluates them hundreds
// of thousands of times a frame.
constexpr double kReach = 16, kStep = 1.0 / 256;
constexpr auto kSize = size_t(2 * kReach / kStep) + 2;

struct Fresnel {
    double c, s, ec, es;  // C, S, cos(pi v^2 / 2), sin(pi v^2 / 2)
};

struct FresnelTable {
    std::vector<Fresnel> at = std::vector<Fresnel>(kSize);
    FresnelTable() {
        auto e = [](double v) { return std::pair{std::cos(std::numbers::pi * v * v / 2), std::sin(std::numbers::pi * v * v / 2)}; };
        const size_t zero = size_t(kReach / kStep);
        double c = 0, s = 0;
        at[zero] = {0, 0, 1, 0};
        // Simpson's rule over each step, outward from 0 both ways: the integrals are odd.
        for (size_t i = 1; zero + i < kSize; ++i) {
            const double a = double(i - 1) * kStep, b = double(i) * kStep;
            const auto [ca, sa] = e(a);
            const auto [cm, sm] = e((a + b) / 2);
            const auto [cb, sb] = e(b);
            c += kStep / 6 * (ca + 4 * cm + cb), s += kStep / 6 * (sa + 4 * sm + sb);
            at[zero + i] = {c, s, cb, sb};
            if (zero >= i) at[zero - i] = {-c, -s, cb, sb};
        }
    }
};
const FresnelTable kFresnel;

// With `derivative` false, ec and es are left 0: most evaluations need the integrals alone.
Fresnel FresnelAt(double v, bool derivative = true) {
    if (std::abs(v) < kReach) {
        const double at = (v + kReach) / kStep;
        const auto i = std::min(size_t(at), kSize - 2);
        const double f = at - double(i);
        const Fresnel &a = kFresnel.at[i], &b = kFresnel.at[i + 1];
        if (!derivative) return {a.c + f * (b.c - a.c), a.s + f * (b.s - a.s), 0, 0};
        return {a.c + f * (b.c - a.c), a.s + f * (b.s - a.s), a.ec + f * (b.ec - a.ec), a.es + f * (b.es - a.es)};
    }
    const double ec = std::cos(std::numbers::pi * v * v / 2), es = std::sin(std::numbers::pi * v * v / 2);
    const double half = v > 0 ? 0.5 : -0.5, k = 1 / (std::numbers::pi * v);
    return {half + es * k, half - ec * k, ec, es};
}

// A star's light spans about 450 to 650 nm: the fringes' width goes as the square root of the
// wavelength, so the broadband pattern is the mean of these, equal in light. A single
// wavelength (a narrow filter) keeps its fringes sharp; the fit tries both.
// Held as the square roots of the wavelengths, the fringes' scale.
constexpr std::array<double, 3> kBroadband = {0.92195, 1.0, 1.07238};  // sqrt of 0.85, 1, 1.15
constexpr std::array<double, 1> kNarrow = {1.0};

// Parameters of one sector's pattern: the inner and outer edge along the ray (px from the
// shadow's centre), the fringes' width at the middle wavelength, the level, the sky, and through
// seeing the level's change across the window, as a share of the level.
enum { Inner, Outer, Width, Level, Sky, Slope, kUnknowns };

// Each edge's broadband fringes through the air's blur (Seeing.h) of a width `shape` in fringe
// widths, in fringe widths from the geometric edge, positive on the lit side. Seeing that blurs
// the fringes away still leaves each edge's profile lopsided: its geometric edge lies at a
// quarter of the level without the blur, at half of it under a blur far wider than the fringes,
// and between them in between, which no symmetric blurred step follows. The two edges'
// interference, which the blur washes out, is left out, so that an edge is a table.
struct EdgeSample {
    double value, slope;
};

constexpr double kEdgeReach = 16, kEdgeStep = 1.0 / 32, kKernelReach = 10;  // the kernel's reach in its widths
constexpr auto kEdgeSize = size_t(2 * kEdgeReach / kEdgeStep) + 1;

struct BlurredEdge {
    double shape = 0;
    std::vector<EdgeSample> at;

    EdgeSample At(double u) const {
        if (!(std::abs(u) < kEdgeReach - kEdgeStep)) {  // a blurred step beyond the fringes' reach
            const auto e = SeeingEdgeAt(u / shape);
            return {e.rise, e.density / shape};
        }
        const double x = (u + kEdgeReach) / kEdgeStep;
        const auto i = size_t(x);
        const double f = x - double(i);
        return {at[i].value + f * (at[i + 1].value - at[i].value), at[i].slope + f * (at[i + 1].slope - at[i].slope)};
    }
};

// Blurs from mild seeing on a large disc to heavy seeing on a small one, about 1.33 apart.
constexpr std::array<double, 10> kSeeingShapes = {0.15, 0.2, 0.27, 0.35, 0.47, 0.62, 0.83, 1.1, 1.5, 2.0};

// The tables, made when first needed (a few milliseconds): the blur of the fringes' departure
// from a sharp step, plus the blurred step in closed form.
const std::array<BlurredEdge, kSeeingShapes.size()>& BlurredEdges() {
    static const auto tables = [] {
        const double far = kEdgeReach + kKernelReach * kSeeingShapes.back();
        const auto n = size_t(2 * far / kEdgeStep) + 1, offset = size_t((far - kEdgeReach) / kEdgeStep);
        std::vector<double> departure(n);
        for (size_t i = 0; i < n; ++i) {
            const double u = -far + double(i) * kEdgeStep;
            double sum = 0;
            for (const double l : kBroadband) {
                const Fresnel f = FresnelAt(u / l, false);
                sum += 0.5 * ((f.c + 0.5) * (f.c + 0.5) + (f.s + 0.5) * (f.s + 0.5));
            }
            departure[i] = sum / double(kBroadband.size()) - (u > 0 ? 1 : u < 0 ? 0 : 0.5);
        }
        std::array<BlurredEdge, kSeeingShapes.size()> out;
        std::vector<double> kernel;
        for (size_t k = 0; k < kSeeingShapes.size(); ++k) {
            const double shape = kSeeingShapes[k];
            const auto taps = size_t(kKernelReach * shape / kEdgeStep);
            kernel.resize(2 * taps + 1);
            for (size_t j = 0; j < kernel.size(); ++j)
                kernel[j] = SeeingEdgeAt((double(j) - double(taps)) * kEdgeStep / shape).density * kEdgeStep / shape;
            BlurredEdge& e = out[k];
            e.shape = shape, e.at.resize(kEdgeSize);
            for (size_t i = 0; i < kEdgeSize; ++i) {
                double v = SeeingEdgeAt((-kEdgeReach + double(i) * kEdgeStep) / shape).rise;
                const size_t centre = i + offset;  // u's index in `departure`
                for (size_t j = 0; j < kernel.size(); ++j) v += departure[centre + taps - j] * kernel[j];
                e.at[i].value = v;
            }
            for (size_t i = 1; i + 1 < kEdgeSize; ++i) e.at[i].slope = (e.at[i + 1].value - e.at[i - 1].value) / (2 * kEdgeStep);
            e.at[0].slope = e.at[1].slope, e.at[kEdgeSize - 1].slope = e.at[kEdgeSize - 2].slope;
        }
        return out;
    }();
    return tables;
}

struct Pattern {
    std::span<const double> spectrum;  // none: the edges without diffraction, a sharp slit
    double blur = 0;  // Gaussian sigma, px
    const BlurredEdge* seeing = nullptr;  // each edge's fringes through the air's blur, apart
};

// The pattern's samples and, when asked, its derivatives by each unknown.
struct Evaluation {
    std::vector<double> model, jacobian;
    double cost = INFINITY;
};

class SectorFit {
public:
    SectorFit(FringeBuffers& b, const Pattern& pattern) : b_(b), pattern_(pattern), unknowns_(pattern.seeing ? kUnknowns : Slope) {
        MakeKernel();
    }

    // The model (and with `derivatives` its Jacobian) at every sample, and the weighted squared error.
    void Evaluate(const double q[kUnknowns], double first, bool derivatives, Evaluation& out) {
        if (pattern_.seeing) return EvaluateSeeing(q, first, derivatives, out);
        const size_t n = b_.d.size(), h = taps_ / 2, wide = n + 2 * h, columns = derivatives ? 4 : 1;
        // The unblurred intensity (and its derivatives) on the samples widened by the kernel's reach.
        b_.wide.resize(wide * columns);
        const double scale = pattern_.spectrum.empty() ? 1 : 1.0 / double(pattern_.spectrum.size());
        for (size_t j = 0; j < wide; ++j) {
            const double s = first + double(j) - double(h);
            double i = pattern_.spectrum.empty() && s > q[Inner] && s < q[Outer] ? 1 : 0, di = 0, dout = 0, dw = 0;
            for (const double l : pattern_.spectrum) {
                const double w = q[Width] * l, vo = (q[Outer] - s) / w, vi = (q[Inner] - s) / w;
                const Fresnel fo = FresnelAt(vo, derivatives), fi = FresnelAt(vi, derivatives);
                const double ur = fo.c - fi.c, ui = fo.s - fi.s;  // U = F(vo) - F(vi)
                i += 0.5 * (ur * ur + ui * ui);
                if (!derivatives) continue;
                // d(|U|^2 / 2) = Re(conj(U) dU), dF/dv = exp(i pi v^2 / 2), dv/dw = -v / w.
                const double go = ur * fo.ec + ui * fo.es, gi = ur * fi.ec + ui * fi.es;
                dout += go / w, di -= gi / w, dw += (-go * vo + gi * vi) / q[Width];
            }
            double* at = &b_.wide[j * columns];
            at[0] = i * scale;
            if (derivatives) at[1] = di * scale, at[2] = dout * scale, at[3] = dw * scale;
        }
        out.model.resize(n);
        if (derivatives) out.jacobian.resize(n * kUnknowns);
        out.cost = 0;
        for (size_t j = 0; j < n; ++j) {
            double blurred[4] = {};
            for (size_t k = 0; k < taps_; ++k)
                for (size_t c = 0; c < columns; ++c) blurred[c] += kernel_[k] * b_.wide[(j + k) * columns + c];
            const double m = q[Sky] + q[Level] * blurred[0];
            out.model[j] = m;
            out.cost += b_.weight[j] * (b_.d[j] - m) * (b_.d[j] - m);
            if (!derivatives) continue;
            double* row = &out.jacobian[j * kUnknowns];
            row[Inner] = q[Level] * blurred[1], row[Outer] = q[Level] * blurred[2], row[Width] = q[Level] * blurred[3];
            row[Level] = blurred[0], row[Sky] = 1;
        }
        if (!std::isfinite(out.cost)) out.cost = INFINITY;
    }

    // Levenberg-Marquardt from q for at most `iterations` steps; the final cost, infinity when the
    // fit broke down.
    double Fit(double q[kUnknowns], double first, int iterations) {
        Evaluate(q, first, true, now_);
        double lambda = 1e-3;
        for (int it = 0; it < iterations; ++it) {
            double a[kMaxUnknowns][kMaxUnknowns] = {}, g[kMaxUnknowns] = {}, step[kMaxUnknowns] = {};
            for (size_t j = 0; j < b_.d.size(); ++j) {
                const double* row = &now_.jacobian[j * kUnknowns];
                const double w = b_.weight[j], e = w * (b_.d[j] - now_.model[j]);
                for (int r = 0; r < unknowns_; ++r) {
                    for (int c = r; c < unknowns_; ++c) a[r][c] += w * row[r] * row[c];
                    g[r] += row[r] * e;
                }
            }
            bool better = false;
            while (lambda < 1e8) {
                double damped[kMaxUnknowns][kMaxUnknowns], rhs[kMaxUnknowns];
                for (int r = 0; r < unknowns_; ++r) {
                    for (int c = 0; c < unknowns_; ++c) damped[r][c] = c >= r ? a[r][c] : a[c][r];
                    damped[r][r] *= 1 + lambda, rhs[r] = g[r];
                }
                if (!Solve(unknowns_, damped, rhs, step)) return INFINITY;
                // Where the step moves no edge by a thousandth of a pixel, the fit has converged:
                // a damped one would move them less still, and most tries climb the damping in vain.
                if (std::abs(step[Inner]) < 1e-3 && std::abs(step[Outer]) < 1e-3) break;
                double next[kUnknowns];
                std::copy(q, q + kUnknowns, next);
                for (int r = 0; r < unknowns_; ++r) next[r] += step[r];
                next[Width] = std::max(0.5, next[Width]);
                if (next[Inner] < next[Outer]) Evaluate(next, first, true, trial_);
                else trial_.cost = INFINITY;
                if (trial_.cost < now_.cost) {
                    std::copy(next, next + kUnknowns, q);
                    std::swap(now_, trial_);
                    lambda = std::max(1e-7, lambda / 3);
                    better = true;
                    break;
                }
                lambda *= 4;
            }
            if (!better) break;  // converged, or no damping helps
        }
        return now_.cost;
    }

    // The level and sky that fit best for the other unknowns as they stand: a linear fit.
    double Linear(double q[kUnknowns], double first) {
        q[Level] = 1, q[Sky] = 0;
        Evaluate(q, first, false, trial_);
        double sw = 0, sm = 0, sd = 0, smm = 0, smd = 0, sdd = 0;
        for (size_t j = 0; j < b_.d.size(); ++j) {
            const double w = b_.weight[j], m = trial_.model[j], d = b_.d[j];
            sw += w, sm += w * m, sd += w * d, smm += w * m * m, smd += w * m * d, sdd += w * d * d;
        }
        const double det = sw * smm - sm * sm;
        if (!(std::abs(det) > 1e-12)) return INFINITY;
        const double level = (sw * smd - sm * sd) / det, sky = (sd - level * sm) / sw;
        q[Level] = level, q[Sky] = sky;
        // The squared error of level * m + sky against d, from the sums.
        return sdd + level * level * smm + sky * sky * sw - 2 * level * smd - 2 * sky * sd + 2 * level * sky * sm;
    }

private:
    // Each edge through the air's blur, from its table. Kept out of line: inlined, it slowed the
    // fringes' evaluation beside it by a quarter.
    [[gnu::noinline]] void EvaluateSeeing(const double q[kUnknowns], double first, bool derivatives, Evaluation& out) {
        const size_t n = b_.d.size();
        out.model.resize(n);
        if (derivatives) out.jacobian.resize(n * kUnknowns);
        out.cost = 0;
        const double width = q[Width], middle = double(n - 1) / 2, across = std::max(1.0, double(n - 1));
        for (size_t j = 0; j < n; ++j) {
            const double s = first + double(j), vo = (q[Outer] - s) / width, vi = (s - q[Inner]) / width;
            const EdgeSample eo = pattern_.seeing->At(vo), ei = pattern_.seeing->At(vi);
            const double x = (double(j) - middle) / across, level = q[Level] * (1 + q[Slope] * x);
            const auto at = size_t(std::max(0.0, s));  // px from the shadow's centre, a whole number
            const double shape = eo.value + ei.value - 1 - (at < b_.hole.size() ? b_.hole[at] : 0);
            const double m = q[Sky] + level * shape;
            out.model[j] = m;
            out.cost += b_.weight[j] * (b_.d[j] - m) * (b_.d[j] - m);
            if (!derivatives) continue;
            double* row = &out.jacobian[j * kUnknowns];
            row[Inner] = -level * ei.slope / width, row[Outer] = level * eo.slope / width;
            row[Width] = -level * (ei.slope * vi + eo.slope * vo) / width;
            row[Level] = (1 + q[Slope] * x) * shape, row[Sky] = 1, row[Slope] = q[Level] * x * shape;
        }
        if (!std::isfinite(out.cost)) out.cost = INFINITY;
    }

    // The blur's kernel, held by each fit (several fits of different blurs take turns on the
    // same buffers), to three sigmas.
    void MakeKernel() {
        const double sigma = pattern_.blur;
        if (sigma < 0.3) {
            kernel_[0] = 1, taps_ = 1;
            return;
        }
        const auto half = std::min(int32_t(std::ceil(3 * sigma)), int32_t(kMaxTaps / 2));
        double sum = 0;
        taps_ = 0;
        for (int32_t k = -half; k <= half; ++k) kernel_[taps_] = std::exp(-k * k / (2 * sigma * sigma)), sum += kernel_[taps_++];
        for (size_t k = 0; k < taps_; ++k) kernel_[k] /= sum;
    }

    static constexpr size_t kMaxTaps = 49;  // the widest blur tried, 8 px
    FringeBuffers& b_;
    Pattern pattern_;
    int unknowns_;  // the slope is fitted through seeing alone
    std::array<double, kMaxTaps> kernel_{};
    size_t taps_ = 1;
    Evaluation now_, trial_;
};

// Where the ray from `from` along (ux, uy) meets the circle; none when it misses.
std::optional<double> Crossing(const Circle& c, Point from, double ux, double uy) {
    const double dx = from.x - c.x, dy = from.y - c.y, along = dx * ux + dy * uy;
    const double disc = along * along - (dx * dx + dy * dy) + c.r * c.r;
    if (!(disc >= 0)) return std::nullopt;
    return -along + std::sqrt(disc);
}

// The standard error of a circle's centre fitted to the sectors' edge points, in their order
// around the ring. Each sector is an independent point, whose scatter is taken from its distance's
// departure from the mean of its neighbours': the ellipse that astigmatism draws, smooth around
// the ring, does not count, as it moves no centre, and nor does the fourfold pattern that the
// region's square ends leave on the sectors' windows (their reach beyond the disc differs
// between the axes and the diagonals), which the departures would take for scatter in full. A
// centre fitted to n points errs by scatter * sqrt(2 / n).
double CentreError(const Circle& c, const std::vector<Point>& points) {
    const size_t n = points.size();
    if (n < 3) return INFINITY;
    double fourfold[2] = {};
    for (const Point& q : points) {
        const double a = 4 * std::atan2(q.y - c.y, q.x - c.x), r = std::hypot(q.x - c.x, q.y - c.y) - c.r;
        fourfold[0] += 2 * r * std::cos(a) / double(n), fourfold[1] += 2 * r * std::sin(a) / double(n);
    }
    auto off = [&](size_t i) {
        const Point& q = points[i % n];
        const double a = 4 * std::atan2(q.y - c.y, q.x - c.x);
        return std::hypot(q.x - c.x, q.y - c.y) - c.r - fourfold[0] * std::cos(a) - fourfold[1] * std::sin(a);
    };
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = off(i + 1) - (off(i) + off(i + 2)) / 2;
        sum += d * d;
    }
    // The departure of independent points of scatter s has the variance 1.5 s^2.
    return std::sqrt(sum / double(n) / 1.5) * std::sqrt(2.0 / double(n));
}

}  // namespace

struct FringeCarry {
    int32_t left = 0;  // frames that may still start from it
    Pattern pattern;
    double width = 0, curve = 1;  // the pattern's scale, the brightness curve's exponent undone
    Circle outer, inner;  // the threshold's circles it was found from
    std::vector<bool> fitted;  // by sector
    std::vector<std::array<double, kUnknowns>> sectors;  // each sector's fit, its edges against the threshold's
};

FringeBuffers::FringeBuffers() : carry(std::make_unique<FringeCarry>()), next(std::make_unique<FringeCarry>()) {}
FringeBuffers::~FringeBuffers() = default;

std::optional<Annulus> FitFringes(const Region& region, const Annulus& threshold, const MeasureParams& p, FringeBuffers& b) {
    const Point centre{threshold.inner.x, threshold.inner.y};
    const int32_t sectors = p.fringeSectors;
    b.outer.clear(), b.inner.clear();
    // The exponent of the brightness curve the frame went through (a camera's or a screen's),
    // undone on the samples: see below.
    double curve = 1;
    // One sector's samples in linear light, from `first` px to `last` px along its rays; false
    // when too few are known.
    auto sample = [&](int32_t k, double first, double last) {
        const size_t n = size_t(std::max(0.0, last - first)) + 1;
        b.d.assign(n, 0), b.weight.assign(n, 0);
        for (int32_t r = 0; r < p.fringeRaysPerSector; ++r) {
            const double angle = 2 * std::numbers::pi * (k + (r + 0.5) / p.fringeRaysPerSector) / sectors;
            const double ux = std::cos(angle), uy = std::sin(angle);
            for (size_t j = 0; j < n; ++j) {
                const double s = first + double(j), x = centre.x + ux * s, y = centre.y + uy * s;
                float v;
                if (!region.At(region.raw, x, y, v) || std::isnan(v)) continue;
                // The curve lies over the frame's own values, the sky's with the star's.
                b.d[j] += curve == 1 ? v : std::pow(std::max(v + region.sky.At(x, y), 0.0), 1 / curve), b.weight[j] += 1;
            }
        }
        size_t known = 0;
        for (size_t j = 0; j < n; ++j)
            if (b.weight[j] > 0) b.d[j] /= b.weight[j], b.weight[j] = 1, ++known;
        return known * 4 >= n * 3;
    };

    // The sector's window: from half the annulus inside the shadow's edge to most of it beyond
    // the disc's, where its first fringes and the dark sky hold the pattern. `inner` and `outer`
    // are the threshold's edges; the window is laid about them moved by `inside` and `beyond`,
    // the fringes' edges once known, since a threshold's edges move with the brightness curve.
    struct Window {
        double inner, outer, first, last;
    };
    auto window = [&](int32_t k, double inside = 0, double beyond = 0) -> std::optional<Window> {
        const double angle = 2 * std::numbers::pi * (k + 0.5) / sectors;
        const auto outer = Crossing(threshold.outer, centre, std::cos(angle), std::sin(angle));
        if (!outer) return std::nullopt;
        const double inner = threshold.inner.r, from = inner + inside, to = *outer + beyond, across = to - from;
        const double end = region.SamplesAlong(centre.x, centre.y, std::cos(angle), std::sin(angle)) - 2;  // the region's end
        return Window{inner, *outer, std::round(std::max(0.5 * from, from - 0.5 * across)), std::min(end, std::round(to + 0.4 * across))};
    };

    // Every sector fitted with `pattern`, each from its neighbour's fit and the first from `best`
    // (fitted in the window w0), and the circles through their edges, with the sigma their
    // scatter gives. None when too few sectors hold, or when the circles stray from the
    // threshold's further than `width`, the pattern's scale, allows. Where `carried` holds a
    // sector's fit of the frame before, that sector starts from it, a step or two from its own;
    // the first sector must then still pass the checks the search makes (`fails`), or none.
    // Each sector's fit goes to b.next.
    using Check = std::function<bool(double cost, const double q[kUnknowns], const Window& win)>;
    auto fitSectors = [&](const Pattern& pattern, const double best[kUnknowns], const Window& w0, double width,
                          const FringeCarry* carried = nullptr, const Check& fails = {}) -> std::optional<Annulus> {
        SectorFit fit(b, pattern);
        double inside = best[Inner] - w0.inner, beyond = best[Outer] - w0.outer;  // the edges against the threshold's
        double q[kUnknowns];
        std::copy(best, best + kUnknowns, q);
        b.outer.clear(), b.inner.clear();
        FringeCarry& next = *b.next;
        next.pattern = pattern, next.width = width, next.curve = curve, next.outer = threshold.outer, next.inner = threshold.inner;
        next.fitted.assign(size_t(sectors), false), next.sectors.resize(size_t(sectors));
        for (int32_t k = 0; k < sectors; ++k) {
            const bool own = carried && carried->fitted[size_t(k)];
            if (own) {
                const auto& from = carried->sectors[size_t(k)];
                std::copy(from.begin(), from.end(), q);
                inside = from[Inner], beyond = from[Outer];
            }
            const auto win = window(k, inside, beyond);
            if (!win || !sample(k, win->first, win->last)) {
                if (carried && k == 0) return std::nullopt;
                continue;
            }
            q[Inner] = win->inner + inside, q[Outer] = win->outer + beyond;
            const double cost = fit.Fit(q, win->first, own ? p.carriedFringeIterations : p.fringeIterations);
            const bool failed = !std::isfinite(cost) || !(q[Level] > 0) || std::abs(q[Width] / width - 1) > p.maxSectorWidthChange ||
                                q[Inner] <= win->first;
            if (carried && k == 0 && (failed || fails(cost, q, *win))) return std::nullopt;
            if (failed) {
                std::copy(best, best + kUnknowns, q);
                continue;
            }
            inside = q[Inner] - win->inner, beyond = q[Outer] - win->outer;
            next.fitted[size_t(k)] = true;
            std::copy(q, q + kUnknowns, next.sectors[size_t(k)].begin());
            next.sectors[size_t(k)][Inner] = inside, next.sectors[size_t(k)][Outer] = beyond;
            const double angle = 2 * std::numbers::pi * (k + 0.5) / sectors, ux = std::cos(angle), uy = std::sin(angle);
            b.inner.push_back({centre.x + ux * q[Inner], centre.y + uy * q[Inner]});
            b.outer.push_back({centre.x + ux * q[Outer], centre.y + uy * q[Outer]});
        }
        if (double(b.outer.size()) < p.minFringeSectors * sectors) return std::nullopt;
        const Outcome<Circle> outer = FitCircle(b.outer, Reason::TooNoisy, p, b.fit);
        const Outcome<Circle> inner = FitCircle(b.inner, Reason::TooNoisy, p, b.fit);
        if (!outer || !inner) return std::nullopt;
        // The sectors must agree with the threshold on where the circles stand, to within the pattern's scale.
        auto near = [&](const Circle& fitted, const Circle& was) {
            return std::hypot(fitted.x - was.x, fitted.y - was.y) <= p.maxFringeShift * width && std::abs(fitted.r - was.r) <= width;
        };
        if (!near(*outer, threshold.outer) || !near(*inner, threshold.inner)) return std::nullopt;
        Annulus refined = threshold;
        refined.outer.x = outer->x, refined.outer.y = outer->y, refined.outer.r = outer->r;
        refined.inner.x = inner->x, refined.inner.y = inner->y, refined.inner.r = inner->r;
        refined.sigma = std::hypot(CentreError(*outer, b.outer), CentreError(*inner, b.inner));
        refined.fitted = true;
        return refined;
    };

    // Fringes blurred away: each edge's fringes through the air's blur, its width against the
    // fringes' chosen on the first sector and the opposite one (one sector's noise can favour a
    // wrong one), the fringes' width fitted in every sector. A blur narrow against the annulus
    // leaves the threshold's edges where the geometry puts them, and the threshold stands.
    auto blurred = [&](const Window& w0) -> std::optional<Annulus> {
        b.hole.clear();
        const auto& shapes = BlurredEdges();
        // A narrow blur tells itself cheaply: the widest shape, nearly a blurred step, at the
        // threshold's edges fits it better a little narrower than `minSeeingBlur`.
        if (!sample(0, w0.first, w0.last)) return std::nullopt;
        auto stepCost = [&](double blur) {
            double at[kUnknowns] = {w0.inner, w0.outer, blur / shapes.back().shape, 1, 0, 0};
            return SectorFit(b, Pattern{{}, 0, &shapes.back()}).Linear(at, w0.first);
        };
        if (!(stepCost(p.minSeeingBlur) < stepCost(p.minSeeingBlur / 1.3))) return std::nullopt;
        // A coarse search for the fringes' width with one shape, and the edges; its cost. Fringes
        // wider than a share of the shadow would pass the shadow's fill for them.
        auto search = [&](const BlurredEdge& shape, const Window& win, double q[kUnknowns]) {
            SectorFit fit(b, Pattern{{}, 0, &shape});
            double cost = INFINITY;
            for (double width = 2; width * p.minSeeingShadowFringes <= threshold.inner.r; width *= 1.3)
                for (const double out : {-4.0, -2.0, 0.0, 2.0, 4.0}) {
                    double at[kUnknowns] = {win.inner - out, win.outer + out, width, 1, 0, 0};
                    const double c = fit.Linear(at, win.first);
                    if (c < cost && at[Level] > 0) cost = c, std::copy(at, at + kUnknowns, q);
                }
            return cost;
        };
        const auto opposite = window(sectors / 2);
        if (!opposite) return std::nullopt;
        double q[kUnknowns] = {}, costs[kSeeingShapes.size()] = {}, starts[kSeeingShapes.size()][kUnknowns] = {};
        for (const Window* win : {&w0, &*opposite}) {
            if (!sample(win == &w0 ? 0 : sectors / 2, win->first, win->last)) return std::nullopt;
            for (size_t k = 0; k < shapes.size(); ++k) {
                double cost = search(shapes[k], *win, q);
                if (std::isfinite(cost)) cost = SectorFit(b, Pattern{{}, 0, &shapes[k]}).Fit(q, win->first, p.fringeIterations);
                costs[k] += q[Level] > 0 && q[Width] * p.minSeeingShadowFringes <= threshold.inner.r ? cost : INFINITY;
                if (win == &w0) std::copy(q, q + kUnknowns, starts[k]);
            }
        }
        const auto k = size_t(std::min_element(costs, costs + shapes.size()) - costs);
        if (!std::isfinite(costs[k]) || !sample(0, w0.first, w0.last)) return std::nullopt;
        const Pattern pattern{{}, 0, &shapes[k]};
        double* best = starts[k];
        size_t reach = 0;  // past the farthest sample of any sector
        for (int32_t j = 0; j < sectors; ++j)
            if (const auto win = window(j)) reach = std::max(reach, size_t(std::max(0.0, win->last)) + 2);
        // The shadow, a disc a few blurs wide, is filled from all around, which its straight edge
        // leaves out: the difference, the same in every sector, from the first sector's fit.
        for (int pass = 0; pass < 3; ++pass) {
            if (!std::isfinite(SectorFit(b, pattern).Fit(best, w0.first, p.fringeIterations * 2)) || !(best[Level] > 0) ||
                best[Width] * shapes[k].shape < p.minSeeingBlur || !(best[Inner] > w0.first && best[Inner] < best[Outer]))
                return std::nullopt;
            if (pass == 2) break;
            const double blur = best[Width] * shapes[k].shape, radius = best[Inner] / blur;
            b.hole.resize(reach);
            for (size_t s = 0; s < b.hole.size(); ++s)
                b.hole[s] = SeeingDiscAt(double(s) / blur, radius) - SeeingEdgeAt(radius - double(s) / blur).rise;
        }
        auto refined = fitSectors(pattern, best, w0, best[Width]);
        // The air's blur is modelled roughly (its shape, its outer scale, the disc's bend), so its
        // edges are trusted to within a share of the way they moved the offset from the threshold's.
        if (refined) {
            const Circle &o = refined->outer, &i = refined->inner, &to = threshold.outer, &ti = threshold.inner;
            const double moved = std::hypot((i.x - o.x) - (ti.x - to.x), (i.y - o.y) - (ti.y - to.y));
            refined->sigma = std::hypot(refined->sigma, p.seeingTrust * moved / std::numbers::sqrt2);
        }
        return refined;
    };

    // The first sector sets the pattern: the width by a coarse search, then the spectrum and the
    // blur that fit best; the others follow from their neighbour's fit.
    auto w0 = window(0);
    if (!w0 || !sample(0, w0->first, w0->last)) return std::nullopt;
    // Fringes, not a blurred step that any width mimics: the pattern must fit far better than
    // the same edges without diffraction, however blurred.
    auto stepCost = [&](const double edges[kUnknowns], double first) {
        double cost = INFINITY;
        for (const double blur : {1.0, 2.0, 3.0, 5.0, 8.0}) {
            double q[kUnknowns];
            std::copy(edges, edges + kUnknowns, q);
            cost = std::min(cost, SectorFit(b, Pattern{{}, blur}).Linear(q, first));
        }
        return cost;
    };
    // Fringes this wide against the shadow bend away from a straight edge within one, and across
    // a narrow annulus each edge's fringes reach beyond the other.
    auto held = [&](const double q[kUnknowns]) {
        return q[Inner] >= p.minShadowFringes * q[Width] && q[Outer] - q[Inner] >= p.minAnnulusFringes * q[Width];
    };
    // A pattern that leaves much of the profile unexplained places its edges by its flaws.
    auto misfits = [&](double cost, const double q[kUnknowns]) {
        double known = 0;
        for (const double w : b.weight) known += w;
        return !(std::sqrt(cost / std::max(known, 1.0)) <= p.maxFringeMisfit * q[Level]);
    };
    // The sectors' fits found, kept for `left` more frames.
    auto keep = [&](std::optional<Annulus> found, int32_t left) {
        if (found) std::swap(b.carry, b.next), b.carry->left = left;
        return found;
    };

    // The same star as in the frame before, within a fringe of where it stood: the searches for
    // the curve, the width and the pattern, most of a frame's fit, are left out, and each sector
    // starts from its own fit there. The first sector's fit must still pass the search's checks.
    if (FringeCarry& c = *b.carry; c.left > 0) {
        auto same = [&](const Circle& now, const Circle& was) {
            return std::hypot(now.x - was.x, now.y - was.y) <= c.width && std::abs(now.r - was.r) <= c.width;
        };
        if (same(threshold.outer, c.outer) && same(threshold.inner, c.inner) && c.fitted[0]) {
            curve = c.curve;
            double start[kUnknowns];
            std::copy(c.sectors[0].begin(), c.sectors[0].end(), start);
            start[Inner] += w0->inner, start[Outer] += w0->outer;
            const Check fails = [&](double cost, const double q[kUnknowns], const Window& win) {
                return misfits(cost, q) || !held(q) || !(cost < p.maxStepShare * stepCost(q, win.first));
            };
            if (auto found = fitSectors(c.pattern, start, *w0, c.width, &c, fails)) return keep(found, c.left - 1);
        }
        c.left = 0, curve = 1;
        if (!sample(0, w0->first, w0->last)) return std::nullopt;
    }
    // The width and the edges by a search with sharp fringes over `ratio`-spaced widths and
    // `outStep`-spaced edges; the best in `q`, its cost returned, and the best of each width in
    // `widths`.
    struct Candidate {
        double cost = INFINITY;
        std::array<double, kUnknowns> q{};
    };
    std::array<Candidate, 24> widths;
    size_t searched = 0;
    SectorFit coarse(b, Pattern{kNarrow, 0});
    auto search = [&](double from, double ratio, double outStep, double q[kUnknowns]) {
        double cost = INFINITY;
        searched = 0;
        for (double w = from; w <= 40 && searched < widths.size(); w *= ratio) {
            Candidate& best = widths[searched++] = {};
            for (double out = -2; out <= 12; out += outStep) {
                double at[kUnknowns] = {w0->inner - out, w0->outer + out, w, 1, 0};
                const double c = coarse.Linear(at, w0->first);
                if (c < best.cost && at[Level] > 0) best.cost = c, std::copy(at, at + kUnknowns, best.q.begin());
            }
            if (best.cost < cost) cost = best.cost, std::copy(best.q.begin(), best.q.end(), q);
        }
        return cost;
    };
    {
        // A few candidates first: a frame without fringes (a drawing, heavy seeing) fits a blurred
        // step at the threshold's edges several times better than any of them, and leaves here.
        double q[kUnknowns], atThreshold = INFINITY;
        const double fringes = search(3, 1.55, 4, q);
        for (const double out : {-2.0, 0.0, 2.0}) {
            const double edges[kUnknowns] = {w0->inner - out, w0->outer + out, 1, 1, 0};
            atThreshold = std::min(atThreshold, stepCost(edges, w0->first));
        }
        if (!(fringes < p.maxProbeShare * atThreshold)) return blurred(*w0);
    }
    // A brightness curve reshapes the fringes (an exponent below 1 lifts the dark ones and
    // flattens the bright), and a pattern fitted to them would place its edges by the curve. The
    // samples are taken back to linear light by the exponent under which the pattern fits them
    // best, each judged by the misfit against the level in linear light: the same frame through
    // any curve then yields the same samples, and the same edges. `share` takes the first
    // sector's samples back by `exponent` and gives that misfit of the fit `fit` makes of q.
    auto share = [&](double exponent, double q[kUnknowns], const auto& fit) -> double {
        curve = exponent;
        if (!sample(0, w0->first, w0->last)) return INFINITY;
        const double cost = fit(q);
        return q[Level] > 0 ? cost / (q[Level] * q[Level]) : INFINITY;
    };
    // The exponent to a percent, by golden sections of its logarithm within `ratio` of the one
    // held; the samples and q are left at the best.
    auto refine = [&](double ratio, double q[kUnknowns], const auto& fit) {
        const double golden = (std::sqrt(5.0) - 1) / 2;
        double lo = std::log(curve / ratio), hi = std::log(curve * ratio);
        double a = hi - golden * (hi - lo), c = lo + golden * (hi - lo);
        double fa = share(std::exp(a), q, fit), fc = share(std::exp(c), q, fit);
        while (hi - lo > 0.01) {
            if (fa < fc) hi = c, c = a, fc = fa, a = hi - golden * (hi - lo), fa = share(std::exp(a), q, fit);
            else lo = a, a = c, fa = fc, c = lo + golden * (hi - lo), fc = share(std::exp(c), q, fit);
        }
        return share(std::exp((lo + hi) / 2), q, fit);
    };
    // Unblurred fringes in one colour or in a star's light, whichever fit q better in `iterations`
    // steps; q is left at it, and its spectrum in `colours`.
    std::span<const double> colours = kNarrow;
    auto sharp = [&](double* q, int iterations) {
        double cost = INFINITY, r[kUnknowns], kept[kUnknowns];
        for (const std::span<const double> spectrum : {std::span<const double>(kNarrow), std::span<const double>(kBroadband)}) {
            std::copy(q, q + kUnknowns, r);
            if (const double c = SectorFit(b, Pattern{spectrum, 0}).Fit(r, w0->first, iterations); c < cost)
                cost = c, colours = spectrum, std::copy(r, r + kUnknowns, kept);
        }
        if (std::isfinite(cost)) std::copy(kept, kept + kUnknowns, q);
        return cost;
    };
    // First the best of a few exponents, from none to a screen's and beyond; a star whose best
    // fringes there the shadow or the annulus cannot hold leaves.
    {
        double q[kUnknowns], lowest = INFINITY, at = 1;
        bool fits = false;
        for (const double exponent : {1.0, 0.65, 0.45, 0.3}) {
            const double s = share(exponent, q, [&](double* x) {
                search(3, 1.55, 4, x);
                return sharp(x, p.fringeIterations);
            });
            if (s < lowest) lowest = s, at = exponent, fits = held(q);
        }
        if (!fits) return std::nullopt;
        curve = at;
        if (!sample(0, w0->first, w0->last)) return std::nullopt;
    }
    double best[kUnknowns] = {};
    double bestCost = search(1.5, 1.25, 2, best);
    const double stepAtBest = stepCost(best, w0->first);
    if (!(bestCost < p.maxStepShare * stepAtBest) || best[Width] < p.minFringeWidth) return blurred(*w0);
    if (!std::isfinite(bestCost)) return std::nullopt;
    // The grid can favour a wrong width whose fringes happen to fall on its edges: each width
    // the grid likes better than its neighbours is fitted, and the best fit kept of those whose
    // fringes the shadow and the annulus can hold.
    double polished = INFINITY;
    std::span<const double> light = kNarrow;
    for (size_t i = 0; i < searched; ++i) {
        const double c = widths[i].cost;
        if (!(c < 2 * bestCost) || (i > 0 && widths[i - 1].cost < c) || (i + 1 < searched && widths[i + 1].cost < c)) continue;
        double q[kUnknowns];
        std::copy(widths[i].q.begin(), widths[i].q.end(), q);
        if (const double fitted = sharp(q, p.fringeIterations * 4); fitted < polished && held(q))
            polished = fitted, light = colours, std::copy(q, q + kUnknowns, best);
    }
    if (!std::isfinite(polished)) return std::nullopt;
    // The window laid about the edges the fringes put, which the curve does not move.
    const double inside0 = best[Inner] - w0->inner, beyond0 = best[Outer] - w0->outer;
    w0 = window(0, inside0, beyond0);
    double start[kUnknowns];
    std::copy(best, best + kUnknowns, start);
    // The exponent between the neighbours of the one chosen, still with sharp fringes, then the
    // spectrum and the blur that fit best, a few steps each, on this sector and the opposite one
    // (one sector's noise can favour a wrong pattern), and the best to the end.
    SectorFit unblurred(b, Pattern{light, 0});
    auto quick = [&](double* q) {
        std::copy(start, start + kUnknowns, q);
        return unblurred.Fit(q, w0->first, p.fringeIterations);
    };
    if (!std::isfinite(refine(1.25, best, quick))) return std::nullopt;
    std::copy(best, best + kUnknowns, start);
    Pattern pattern{kNarrow, 0};
    {
        const auto opposite = window(sectors / 2, inside0, beyond0);
        if (!opposite) return std::nullopt;
        double costs[2][4] = {};
        const double blurs[4] = {0.0, 1.0, 2.0, 4.0};
        const std::span<const double> spectra[2] = {kNarrow, kBroadband};
        for (const Window* win : {&std::as_const(*w0), &*opposite}) {
            if (!sample(win == &*w0 ? 0 : sectors / 2, win->first, win->last)) return std::nullopt;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 4; ++j) {
                    double q[kUnknowns];
                    std::copy(start, start + kUnknowns, q);
                    q[Inner] += win->inner - w0->inner, q[Outer] += win->outer - w0->outer;
                    const double cost = SectorFit(b, Pattern{spectra[i], blurs[j]}).Fit(q, win->first, p.fringeIterations / 2);
                    costs[i][j] += q[Level] > 0 ? cost : INFINITY;
                }
        }
        bestCost = INFINITY;
        int spectrum = 0, blur = 0;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 4; ++j)
                if (costs[i][j] < bestCost) bestCost = costs[i][j], spectrum = i, blur = j;
        // The blur between the neighbours of the best, where a parabola through the three has its
        // lowest: when two blurs fit about as well, a choice between them would move the edges
        // by a jump as the frame changes a little (a brightness curve, the noise).
        pattern = {spectra[spectrum], blurs[blur]};
        const int mid = std::clamp(blur, 1, 2);
        const double x0 = blurs[mid - 1], x1 = blurs[mid], x2 = blurs[mid + 1];
        const double y0 = costs[spectrum][mid - 1], y1 = costs[spectrum][mid], y2 = costs[spectrum][mid + 1];
        const double den = (x1 - x0) * (y1 - y2) - (x1 - x2) * (y1 - y0);
        if (std::isfinite(y0 + y1 + y2) && den < 0)
            pattern.blur = std::clamp(x1 - 0.5 * ((x1 - x0) * (x1 - x0) * (y1 - y2) - (x1 - x2) * (x1 - x2) * (y1 - y0)) / den, x0, x2);
        if (!sample(0, w0->first, w0->last)) return std::nullopt;
        std::copy(start, start + kUnknowns, best);
        bestCost = SectorFit(b, pattern).Fit(best, w0->first, p.fringeIterations * 2);
        if (!std::isfinite(bestCost) || !(best[Level] > 0)) return std::nullopt;
        if (misfits(bestCost, best)) return std::nullopt;
    }
    const double width = best[Width];
    // Fringes narrower than this, or blurred away, are a blurred step; the shadow and the annulus
    // must hold them (above).
    if (width < p.minFringeWidth || pattern.blur > p.maxFringeBlur * width) return blurred(*w0);
    if (!held(best)) return std::nullopt;
    return keep(fitSectors(pattern, best, *w0, width), p.fringeCarries);
}

}  // namespace rz::measure
