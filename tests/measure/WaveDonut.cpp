#include "tests/measure/WaveDonut.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>

#include "measure/CircleFit.h"

namespace rz::test {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// An FFTW buffer of n x n values with its forward and backward plans, made once per frame.
class Fft {
public:
    explicit Fft(int32_t n) : n_(n), data_(reinterpret_cast<Complex*>(fftw_alloc_complex(size_t(n) * size_t(n)))) {
        auto* d = reinterpret_cast<fftw_complex*>(data_);
        forward_ = fftw_plan_dft_2d(n, n, d, d, FFTW_FORWARD, FFTW_ESTIMATE);
        backward_ = fftw_plan_dft_2d(n, n, d, d, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    ~Fft() {
        fftw_destroy_plan(forward_);
        fftw_destroy_plan(backward_);
        fftw_free(data_);
    }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;
    Complex& operator()(int32_t x, int32_t y) { return data_[size_t(y) * size_t(n_) + size_t(x)]; }
    void Forward() { fftw_execute(forward_); }
    void Backward() { fftw_execute(backward_); }
    // The signed frequency of index k.
    int32_t Frequency(int32_t k) const { return k < n_ / 2 ? k : k - n_; }

private:
    int32_t n_;
    Complex* data_;  // fftw_complex and std::complex<double> share their layout
    fftw_plan forward_, backward_;
};

// The pupil's clear part: inside the aperture, outside the obstruction, off the vanes.
bool Clear(const WaveParams& p, double x, double y) {
    const double r2 = x * x + y * y;
    if (r2 > 1 || r2 < p.obstruction * p.obstruction) return false;
    for (int32_t v = 0; v < p.vanes; ++v) {
        const double a = (p.vaneDeg + 360.0 * v / p.vanes) * kPi / 180;
        const double along = x * std::cos(a) + y * std::sin(a), across = -x * std::sin(a) + y * std::cos(a);
        if (along > 0 && std::abs(across) < p.vaneWidth) return false;  // half-width in pupil radii = width in diameters
    }
    return true;
}

// The von Karman phase spectrum, rad^2 per (cycles per aperture)^2.
double PhaseSpectrum(double f, const WaveParams& p) {
    const double r0 = 1 / p.dOverR0, f0 = 1 / p.l0OverD;
    return 0.023 * std::pow(r0, -5.0 / 3) * std::pow(f * f + f0 * f0, -11.0 / 6);
}

// The fine grid's side, and the pupil's diameter on it in samples at the reference wavelength.
int32_t FineSide(const WaveParams& p) { return p.size * p.oversample; }
double SamplesPerD(const WaveParams& p) { return FineSide(p) / (p.q * p.oversample); }

// A short exposure's frozen phase screen (none for a long one or without seeing), rad at the
// reference wavelength, sampled every 1 / SamplesPerD of the aperture on the fine grid, centred on
// the pupil: random Fourier amplitudes shaped by the spectrum, the same for the same seed.
std::vector<double> PhaseScreen(const WaveParams& p) {
    if (!(p.dOverR0 > 0) || p.longExposure) return {};
    const int32_t n = FineSide(p);
    const double samplesPerD = SamplesPerD(p);
    std::mt19937 random(p.seed);
    Fft fft(n);
    std::normal_distribution<double> normal;
    const double df = samplesPerD / n;  // cycles per aperture between neighbouring frequencies
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            const double f = std::hypot(fft.Frequency(x), fft.Frequency(y)) * df;
            const double a = normal(random), b = normal(random);
            fft(x, y) = f > 0 ? Complex(a, b) * std::sqrt(PhaseSpectrum(f, p)) * df : 0;
        }
    fft.Backward();
    std::vector<double> screen(size_t(n) * size_t(n));
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) screen[size_t(y) * size_t(n) + size_t(x)] = fft(x, y).real();
    // The grid spans only a few apertures, yet most of the tilt and much of the low orders come
    // from larger scales: subharmonics, three levels of frequencies a third as far apart each.
    for (int level = 1; level <= 3; ++level) {
        const double step = df / std::pow(3.0, level);
        for (int32_t j = -1; j <= 1; ++j)
            for (int32_t i = -1; i <= 1; ++i) {
                if (i == 0 && j == 0) continue;
                const Complex c = Complex(normal(random), normal(random)) * std::sqrt(PhaseSpectrum(std::hypot(i, j) * step, p)) * step;
                for (int32_t y = 0; y < n; ++y) {
                    const Complex rowTurn = std::polar(1.0, 2 * kPi * j * step * (y - n / 2) / samplesPerD);
                    for (int32_t x = 0; x < n; ++x)
                        screen[size_t(y) * size_t(n) + size_t(x)] +=
                            (c * rowTurn * std::polar(1.0, 2 * kPi * i * step * (x - n / 2) / samplesPerD)).real();
                }
            }
    }
    return screen;
}

double Bilinear(const std::vector<double>& plane, int32_t n, double x, double y) {
    const auto ix = std::clamp(int32_t(std::floor(x)), 0, n - 2), iy = std::clamp(int32_t(std::floor(y)), 0, n - 2);
    const double ax = x - ix, ay = y - iy;
    const double* r = &plane[size_t(iy) * size_t(n) + size_t(ix)];
    return (1 - ay) * ((1 - ax) * r[0] + ax * r[1]) + ay * ((1 - ax) * r[n] + ax * r[n + 1]);
}

// The long exposure's transfer function: exp(-D(r) / 2) at the reference wavelength, in a table
// over r in apertures (a few per frame pixel), since the Bessel function is slow.
class SeeingTransfer {
public:
    explicit SeeingTransfer(const WaveParams& p) {
        for (size_t i = 0; i < kSteps + 2; ++i) d_[i] = StructureFunction(double(i) * kReach / kSteps, p.dOverR0, p.l0OverD);
    }
    // At `relative` wavelengths the phase, and so D, scales as 1 / relative^2.
    double At(double r, double relative) const {
        const double at = std::min(r / kReach * kSteps, double(kSteps));
        const auto i = size_t(at);
        const double d = d_[i] + (at - double(i)) * (d_[i + 1] - d_[i]);
        return std::exp(-0.5 * d / (relative * relative));
    }

private:
    static constexpr size_t kSteps = 4096;
    static constexpr double kReach = 1.5;  // apertures: no light is carried beyond one
    double d_[kSteps + 2];
};

}  // namespace

double Wavefront::At(double x, double y) const {
    const double r2 = x * x + y * y;
    return defocus * r2 + (comaX * x + comaY * y) * (3 * r2 - 2) + astigmatism * (x * x - y * y) + astigmatism45 * 2 * x * y +
           spherical * (6 * r2 * r2 - 6 * r2 + 1) + tiltX * x + tiltY * y;
}

void Wavefront::Gradient(double x, double y, double& gx, double& gy) const {
    const double r2 = x * x + y * y, s = spherical * (24 * r2 - 12);
    gx = 2 * defocus * x + comaX * (9 * x * x + 3 * y * y - 2) + comaY * 6 * x * y + 2 * astigmatism * x + 2 * astigmatism45 * y +
         s * x + tiltX;
    gy = 2 * defocus * y + comaX * 6 * x * y + comaY * (3 * x * x + 9 * y * y - 2) - 2 * astigmatism * y + 2 * astigmatism45 * x +
         s * y + tiltY;
}

double DiscRadius(const WaveParams& p) { return 4 * p.q * p.w.defocus; }
void SetDiscRadius(WaveParams& p, double radius) { p.w.defocus = radius / (4 * p.q); }

double FrameCentre(const WaveParams& p) {
    // The zero frequency lies at index n / 2 of the fine grid; a binned pixel's centre is the mean of its fine ones.
    const int32_t s = p.oversample;
    return (p.size * s / 2 + 0.5) / s - 0.5;
}

double StructureFunction(double r, double dOverR0, double l0OverD) {
    if (!(r > 0) || !(dOverR0 > 0)) return 0;
    // D(r) = 2 (B(0) - B(r)), B the covariance of the spectrum 0.023 r0^-5/3 (f^2 + 1/L0^2)^-11/6.
    const double x = 2 * kPi * r / l0OverD, nu = 5.0 / 6;
    const double scale = 0.023 * 4 * kPi / (std::pow(2.0, nu) * std::tgamma(11.0 / 6)) * std::pow(l0OverD * dOverR0, 5.0 / 3);
    return scale * (std::pow(2.0, -1.0 / 6) * std::tgamma(nu) - std::pow(x, nu) * std::cyl_bessel_k(nu, x));
}

measure::Image MakeWaveDonut(const WaveParams& p) {
    const int32_t s = p.oversample, n = FineSide(p);
    const double samplesPerD = SamplesPerD(p);
    const std::vector<double> screen = PhaseScreen(p);
    const std::unique_ptr<SeeingTransfer> transfer = p.dOverR0 > 0 && p.longExposure ? std::make_unique<SeeingTransfer>(p) : nullptr;

    Fft fft(n);
    std::vector<double> fine(size_t(n) * size_t(n), 0);
    for (const double relative : p.wavelengths) {
        // The pupil is fixed in metres, a pixel in angle: a longer wavelength spreads lambda/D over
        // more pixels, so the pupil spans fewer samples, and the same path difference is fewer waves.
        const double half = samplesPerD / relative / 2;
        double light = 0;
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                const double px = (x - n / 2) / half, py = (y - n / 2) / half;
                if (!Clear(p, px, py)) {
                    fft(x, y) = 0;
                    continue;
                }
                double phase = 2 * kPi * p.w.At(px, py) / relative;
                if (!screen.empty()) phase += Bilinear(screen, n, n / 2 + px * samplesPerD / 2, n / 2 + py * samplesPerD / 2) / relative;
                // (-1)^(x+y) puts the zero frequency in the middle of the frame.
                fft(x, y) = std::polar((x + y) % 2 ? -1.0 : 1.0, phase);
                light += 1;
            }
        fft.Forward();
        // Each wavelength carries the same light: the image's sum is n^2 times the pupil's.
        const double norm = 1 / (light * double(n) * double(n) * double(p.wavelengths.size()));
        if (transfer) {
            // The ensemble mean of the screens: the image's spectrum times the seeing's.
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x) fft(x, y) = std::norm(fft(x, y));
            fft.Forward();
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x)
                    fft(x, y) *= transfer->At(std::hypot(fft.Frequency(x), fft.Frequency(y)) / (2 * half), relative);
            fft.Backward();
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x) fine[size_t(y) * size_t(n) + size_t(x)] += fft(x, y).real() * norm / (double(n) * n);
        } else {
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x) fine[size_t(y) * size_t(n) + size_t(x)] += std::norm(fft(x, y)) * norm;
        }
    }

    // Binned to the frame's pixels, and scaled so that the disc's mean level is 1.
    const double radius = DiscRadius(p), level = kPi * radius * radius * (1 - p.obstruction * p.obstruction);
    measure::Image frame;
    frame.width = frame.height = p.size;
    std::vector<double> values(size_t(p.size) * size_t(p.size), 0);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) values[size_t(y / s) * size_t(p.size) + size_t(x / s)] += fine[size_t(y) * size_t(n) + size_t(x)] * level;
    if (p.peak > 0) {
        frame.sample = measure::Sample::U16;
        std::mt19937 noise(p.seed ^ 0x9e3779b9u);
        for (const double v : values)
            frame.u16.push_back(uint16_t(std::min(65535, std::poisson_distribution<int32_t>(std::max(0.0, p.background + p.peak * v))(noise))));
    } else {
        frame.sample = measure::Sample::F32;
        for (const double v : values) frame.f32.push_back(float(p.background + std::max(0.0, v)));
    }
    return frame;
}

measure::Image MakeRayDonut(const WaveParams& p) {
    const int32_t n = p.size, points = int32_t(4 * DiscRadius(p)) + 64;  // a few rays per pixel
    const double centre = FrameCentre(p), radius = DiscRadius(p);
    std::vector<double> light(size_t(n) * size_t(n), 0);
    for (int32_t j = 0; j < points; ++j)
        for (int32_t i = 0; i < points; ++i) {
            const double x = (i + 0.5) / points * 2 - 1, y = (j + 0.5) / points * 2 - 1;
            if (!Clear(p, x, y)) continue;
            double gx, gy;
            p.w.Gradient(x, y, gx, gy);
            const double fx = centre + 2 * p.q * gx, fy = centre + 2 * p.q * gy;
            const auto ix = int32_t(std::floor(fx)), iy = int32_t(std::floor(fy));
            if (ix < 0 || iy < 0 || ix >= n - 1 || iy >= n - 1) continue;
            const double ax = fx - ix, ay = fy - iy;
            double* at = &light[size_t(iy) * size_t(n) + size_t(ix)];
            at[0] += (1 - ax) * (1 - ay), at[1] += ax * (1 - ay), at[n] += (1 - ax) * ay, at[n + 1] += ax * ay;
        }
    // A ray carries the pupil area of 4 / points^2; the disc spreads pi (1 - eps^2) of it over pi r^2 px.
    const double scale = radius * radius * 4 / (double(points) * points);
    measure::Image frame;
    frame.width = frame.height = n, frame.sample = measure::Sample::F32;
    for (const double v : light) frame.f32.push_back(float(p.background + v * scale));
    return frame;
}

WaveTruth TraceRims(const WaveParams& p, bool throughScreen) {
    constexpr int32_t kPoints = 1440;
    measure::MeasureParams fit;
    fit.outlierSigmas = 1e9;  // a traced rim has no outliers: every point counts
    measure::FitBuffers buffers;
    const double centre = FrameCentre(p);
    const std::vector<double> screen = throughScreen ? PhaseScreen(p) : std::vector<double>{};
    const int32_t n = FineSide(p);
    const double perRadius = SamplesPerD(p) / 2;  // screen samples per pupil radius
    // The screen's gradient in waves per pupil radius, by central differences a sample apart.
    auto screenGradient = [&](double x, double y, double& gx, double& gy) {
        const double sx = n / 2 + x * perRadius, sy = n / 2 + y * perRadius;
        gx = (Bilinear(screen, n, sx + 0.5, sy) - Bilinear(screen, n, sx - 0.5, sy)) * perRadius / (2 * kPi);
        gy = (Bilinear(screen, n, sx, sy + 0.5) - Bilinear(screen, n, sx, sy - 0.5)) * perRadius / (2 * kPi);
    };
    auto rim = [&](double radius) {
        std::vector<measure::Point> points;
        for (int32_t k = 0; k < kPoints; ++k) {
            const double a = 2 * kPi * k / kPoints, x = radius * std::cos(a), y = radius * std::sin(a);
            double gx, gy;
            p.w.Gradient(x, y, gx, gy);
            if (!screen.empty()) {
                double ax, ay;
                screenGradient(x, y, ax, ay);
                gx += ax, gy += ay;
            }
            points.push_back({centre + 2 * p.q * gx, centre + 2 * p.q * gy});
        }
        return *measure::FitCircle(points, measure::Reason::NoShadow, fit, buffers);
    };
    WaveTruth t;
    t.outer = rim(1), t.inner = rim(p.obstruction);
    t.dx = t.inner.x - t.outer.x, t.dy = t.inner.y - t.outer.y;
    return t;
}

void MeanGradientPlace(const WaveParams& p, double& x, double& y) {
    // On the generator's own pupil samples at the reference wavelength.
    const int32_t n = FineSide(p);
    const double half = SamplesPerD(p) / 2;
    double sx = 0, sy = 0, count = 0;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const double px = (i - n / 2) / half, py = (j - n / 2) / half;
            if (!Clear(p, px, py)) continue;
            double gx, gy;
            p.w.Gradient(px, py, gx, gy);
            sx += gx, sy += gy, count += 1;
        }
    x = FrameCentre(p) + 2 * p.q * sx / count, y = FrameCentre(p) + 2 * p.q * sy / count;
}

measure::Image GammaRemap(const measure::Image& frame, double exponent) {
    double highest = 0;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) highest = std::max(highest, frame.At(x, y));
    measure::Image out;
    out.width = frame.width, out.height = frame.height, out.sample = measure::Sample::U16;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x)
            out.u16.push_back(uint16_t(std::lround(65535 * std::pow(std::clamp(frame.At(x, y) / highest, 0.0, 1.0), exponent))));
    return out;
}

int32_t FrameSideFor(double radius) {
    const auto need = int32_t(std::ceil(2.5 * radius + 48));
    for (int32_t side = need + need % 2;; side += 2) {
        int32_t rest = side;
        for (const int32_t f : {2, 3, 5})
            while (rest % f == 0) rest /= f;
        if (rest == 1) return side;
    }
}

}  // namespace rz::test
