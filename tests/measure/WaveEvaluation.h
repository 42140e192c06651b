#pragma once
// The wave-optics evaluation set: stars made by wave optics (WaveDonut.h) whose offsets the rims
// traced through the wavefront give, under the conditions a telescope meets (clean, through
// brightness curves, long and short exposures through seeing, photon noise). Shared by the
// accuracy tests and the accuracy benchmark, so both judge the same frames.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "measure/Measure.h"
#include "tests/measure/WaveDonut.h"

namespace rz::test {

// A star with coma giving an offset of about `offset` px toward `deg` (0 = right, 90 = down), and
// astigmatism and spherical aberration beside it, as a real telescope has.
inline WaveParams WaveStar(double radius, double obstruction, double offset, double deg, bool colour = false) {
    WaveParams p;
    p.size = FrameSideFor(radius);
    p.obstruction = obstruction;
    SetDiscRadius(p, radius);
    // The closed form of the offset of pure coma c: -18 q c (1 - eps^2).
    const double c = -offset / (18 * p.q * (1 - obstruction * obstruction)), a = deg * std::numbers::pi / 180;
    p.w.comaX = c * std::cos(a), p.w.comaY = c * std::sin(a);
    p.w.astigmatism = 0.15, p.w.astigmatism45 = -0.1, p.w.spherical = 0.08;
    p.w.tiltX = 0.37, p.w.tiltY = -0.21;  // off the pixel grid
    if (colour) p.wavelengths = {0.82, 0.91, 1.0, 1.09, 1.18};  // 450 to 650 nm about 550 nm
    return p;
}

struct WaveCase {
    std::string name;
    WaveParams p;
};

// Clean frames: disc radius 30 to 150 px, obstruction 0.2 to 0.45, one or five wavelengths, and
// offsets from none to poor collimation.
inline std::vector<WaveCase> CleanWaveCases() {
    struct Star {
        double radius, obstruction;
        bool colour;
    };
    std::vector<WaveCase> cases;
    for (const Star s : {Star{30, 0.33, false}, Star{40, 0.45, true}, Star{80, 0.2, false}, Star{80, 0.35, true},
                         Star{130, 0.45, false}, Star{150, 0.25, true}})
        for (const auto [offset, deg] : {std::pair{0.0, 0.0}, {1.5, 30.0}, {3.5, 200.0}, {6.0, 290.0}}) {
            if (offset > 0.2 * s.radius * (1 - s.obstruction)) continue;  // no shadow so far off on a small disc
            cases.push_back({"radius " + std::to_string(int(s.radius)) + " eps " + std::to_string(s.obstruction).substr(0, 4) +
                                 (s.colour ? " colour" : " mono") + " offset " + std::to_string(offset).substr(0, 3),
                             WaveStar(s.radius, s.obstruction, offset, deg, s.colour)});
        }
    return cases;
}

// The brightness curves a camera or a screen may lay over the frame: exponents on the linear level.
inline const double kGammaExponents[] = {1, 1 / 1.5, 1 / 2.2, 1 / 3.0};

// Long exposures through seeing: the ensemble mean of the screens.
inline std::vector<WaveCase> LongExposureCases() {
    std::vector<WaveCase> cases;
    for (const double seeing : {4.0, 8.0, 15.0})
        for (const auto [offset, deg] : {std::pair{2.0, 60.0}, {5.0, 150.0}}) {
            WaveParams p = WaveStar(100, 0.35, offset, deg);
            p.dOverR0 = seeing, p.longExposure = true;
            cases.push_back({"D/r0 " + std::to_string(int(seeing)) + " offset " + std::to_string(offset).substr(0, 3), p});
        }
    return cases;
}

// Short exposures: one frozen screen each, with photon noise.
inline constexpr int kShortFrames = 20;
inline std::vector<WaveCase> ShortExposureCases() {
    std::vector<WaveCase> cases;
    for (const double seeing : {3.0, 6.0, 10.0}) {
        WaveParams p = WaveStar(100, 0.35, 3, 120);
        p.dOverR0 = seeing, p.peak = 400, p.background = 20;
        cases.push_back({"D/r0 " + std::to_string(int(seeing)), p});
    }
    return cases;
}

// Photon noise alone, faint and bright.
inline std::vector<WaveCase> PhotonNoiseCases() {
    std::vector<WaveCase> cases;
    for (const double peak : {40.0, 400.0}) {
        WaveParams p = WaveStar(80, 0.35, 2.5, 45, true);
        p.peak = peak, p.background = peak / 10;
        cases.push_back({"photons " + std::to_string(int(peak)), p});
    }
    return cases;
}

inline double WaveError(const measure::Result& r, const WaveTruth& t) { return std::hypot(r.offset.dx - t.dx, r.offset.dy - t.dy); }

// The frames of a noisy condition, one per seed: the error of each, sigma against the scatter.
struct WaveScatter {
    int measured = 0, tooNoisy = 0, otherMiss = 0;
    double medianError = 0;  // of the median dx, dy of the frames against the truth, px
    double rmsError = 0, rmsSigma = 0;  // per axis, px
    double truth = 0;        // the offset's length, px
    // Short exposures: the RMS per axis of each frame's own truth (traced through its screen)
    // about the telescope's, which is the air's coma, and of the error against the frame's own truth.
    double rmsAir = 0, rmsFrameError = 0;
    double Ratio() const { return rmsError / std::max(rmsSigma, 1e-12); }
};

inline WaveScatter ScatterOf(WaveParams p, int frames) {
    WaveScatter s;
    const WaveTruth t = TraceRims(p);
    s.truth = std::hypot(t.dx, t.dy);
    std::vector<double> dx, dy;
    double error2 = 0, sigma2 = 0, air2 = 0, frame2 = 0;
    const bool screens = p.dOverR0 > 0 && !p.longExposure;
    for (int seed = 1; seed <= frames; ++seed) {
        p.seed = uint32_t(seed);
        const WaveTruth own = screens ? TraceRims(p, true) : t;
        air2 += (std::pow(own.dx - t.dx, 2) + std::pow(own.dy - t.dy, 2)) / 2;
        const measure::Result r = measure::Measure(MakeWaveDonut(p).View());
        if (!r.Found()) {
            ++(r.reason == measure::Reason::TooNoisy ? s.tooNoisy : s.otherMiss);
            continue;
        }
        ++s.measured;
        dx.push_back(r.offset.dx), dy.push_back(r.offset.dy);
        error2 += (std::pow(r.offset.dx - t.dx, 2) + std::pow(r.offset.dy - t.dy, 2)) / 2, sigma2 += r.sigma * r.sigma;
        frame2 += (std::pow(r.offset.dx - own.dx, 2) + std::pow(r.offset.dy - own.dy, 2)) / 2;
    }
    s.rmsAir = std::sqrt(air2 / frames);
    if (s.measured == 0) return s;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    s.medianError = std::hypot(median(dx) - t.dx, median(dy) - t.dy);
    s.rmsError = std::sqrt(error2 / s.measured), s.rmsSigma = std::sqrt(sigma2 / s.measured), s.rmsFrameError = std::sqrt(frame2 / s.measured);
    return s;
}

}  // namespace rz::test
