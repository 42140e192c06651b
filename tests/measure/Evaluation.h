#pragma once
// The evaluation set: synthetic donuts of known offset under the conditions real frames have, and
// our own outlines drawn over them as missing pixels. Shared by the accuracy tests and the
// accuracy benchmark, so both judge the same frames.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "measure/Measure.h"
#include "tests/measure/Donut.h"

namespace rz::test {

// Offsets to find, px: none, small, typical of poor collimation, along an axis and a diagonal.
inline const std::pair<double, double> kOffsets[] = {{0, 0}, {0.8, -0.5}, {3.1, 1.7}, {-4.6, 2.2}, {0, -5}};

struct Condition {
    const char* name;
    std::function<void(DonutParams&)> apply;
    int seeds;     // frames per offset; the limit is on the RMS over them
    double limit;  // px
    bool noisy;    // the frames differ by their noise from seed to seed
};

inline const Condition kConditions[] = {
    {"Clean", [](DonutParams&) {}, 1, 0.1, false},
    {"CleanSmallObstructionOffGrid", [](DonutParams& s) { s.obstruction = 0.22, s.cx = 187.71, s.cy = 211.45; }, 1, 0.1, false},
    {"CleanStrongSeeing", [](DonutParams& s) { s.seeing = 3; }, 1, 0.1, false},
    {"PhotonNoisePeak50", [](DonutParams& s) { s.photonNoise = true, s.peak = 50, s.background = 5; }, 8, 0.3, true},
    {"PhotonNoisePeak200", [](DonutParams& s) { s.photonNoise = true, s.peak = 200, s.background = 20; }, 8, 0.3, true},
    {"FourVanes", [](DonutParams& s) { s.vanes = 4, s.vaneDeg = 10 + 7 * s.seed; }, 4, 0.3, false},
    {"Gamma8Bit", [](DonutParams& s) { s.gamma8 = true, s.cx += 0.37 * s.seed; }, 4, 0.3, false},
    {"FringesAndCentralSpot", [](DonutParams& s) { s.fringes = 0.25, s.spot = 0.8; }, 1, 0.3, false},
    {"SkyGradient", [](DonutParams& s) { s.gradientX = 0.05, s.gradientY = -0.03; }, 1, 0.3, false},
    {"RingBrighterOnOneSide", [](DonutParams& s) { s.tilt = 0.3, s.tiltDeg = 40; }, 1, 0.3, false},
    {"HotPixels", [](DonutParams& s) { s.hotPixels = 40, s.photonNoise = true; }, 4, 0.3, true},
    {"ThreeVanesNoiseGamma", [](DonutParams& s) { s.vanes = 3, s.photonNoise = true, s.peak = 80, s.gamma8 = true; }, 4, 0.3, true},
};

// One of our outlines over the star: on the disc's edge, on the shadow's edge, or one on each, as
// wide as the overlay may draw it, and off the edge's centre by `off` px.
enum class OutlineOn { Disc, Shadow, Both };
struct Outline {
    OutlineOn on;
    double width;  // px
    double off;    // px, to the right and up
};

inline const char* OnName(OutlineOn on) { return on == OutlineOn::Disc ? "disc" : on == OutlineOn::Shadow ? "shadow" : "both"; }

inline std::vector<Outline> OutlineCases() {
    std::vector<Outline> cases;
    for (OutlineOn on : {OutlineOn::Disc, OutlineOn::Shadow, OutlineOn::Both})
        for (double width : {1.0, 2.0, 3.0})
            for (double off : {0.0, 2.5, 5.0}) cases.push_back({on, width, off});
    return cases;
}

// `frame` (made from `s`) with the outline drawn over it in a colour of its own; `missing` marks it.
inline Frame WithOutline(Frame f, const DonutParams& s, const Outline& o, std::vector<uint8_t>& missing) {
    const double level = f.sample == measure::Sample::F32 ? 1.5 * s.peak : 150;  // brighter than the ring
    missing.assign(size_t(f.width) * size_t(f.height), 0);
    if (o.on != OutlineOn::Shadow) DrawOutline(f, missing, s.cx + o.off, s.cy - o.off, s.radius, o.width, level);
    if (o.on != OutlineOn::Disc)
        DrawOutline(f, missing, s.cx + s.dx + o.off, s.cy + s.dy - o.off, s.radius * s.obstruction, o.width, level);
    return f;
}

// Noise for the outline cases: photon counts shown through an 8-bit gamma curve, as on a screen.
inline void ScreenNoise(DonutParams& s) { s.photonNoise = true, s.peak = 200, s.background = 20, s.gamma8 = true; }

// Offsets for the outline cases: the frames are drawn once for each and the outlines laid on copies.
inline const std::pair<double, double> kOutlineOffsets[] = {{2, -1.5}, {0.8, -0.5}, {-3.1, 1.7}};

inline double OffsetError(const measure::Result& r, const DonutParams& s) {
    return std::hypot(r.offset.dx - s.dx, r.offset.dy - s.dy);
}

// How a set of frames measured: the worst error, where it was, and the frames not measured.
struct Score {
    double worst = 0;  // px
    std::string where;
    int missed = 0;
    std::string why;   // the first miss's reason
    void Add(const measure::Result& r, double error, const std::string& at) {
        if (!r.Found()) {
            if (missed++ == 0) why = at + ": " + std::string(measure::ReasonText(r.reason));
        } else if (error >= worst) {
            worst = error, where = at;
        }
    }
};

// For each of the condition's offsets the RMS error over its seeds; the worst of them.
inline Score ScoreOf(const Condition& c) {
    Score score;
    for (auto [dx, dy] : kOffsets) {
        double sum = 0;
        measure::Result last;
        for (int seed = 1; seed <= c.seeds; ++seed) {
            DonutParams s;
            s.dx = dx, s.dy = dy, s.seed = uint32_t(seed);
            c.apply(s);
            last = measure::Measure(MakeDonut(s).View());
            if (last.Found()) sum += OffsetError(last, s) * OffsetError(last, s);
            else score.Add(last, 0, "offset " + std::to_string(dx) + ", " + std::to_string(dy) + " seed " + std::to_string(seed));
        }
        if (last.Found()) score.Add(last, std::sqrt(sum / c.seeds), "offset " + std::to_string(dx) + ", " + std::to_string(dy));
    }
    return score;
}

// Every outline case over every outline offset, clean or with the screen's noise.
inline Score OutlineScore(bool noisy) {
    Score score;
    for (auto [dx, dy] : kOutlineOffsets) {
        DonutParams s;
        s.dx = dx, s.dy = dy;
        if (noisy) ScreenNoise(s);
        const Frame frame = MakeDonut(s);
        for (const Outline& o : OutlineCases()) {
            std::vector<uint8_t> missing;
            const Frame f = WithOutline(frame, s, o, missing);
            measure::ImageView view = f.View();
            view.missing = missing.data();
            const measure::Result r = measure::Measure(view);
            score.Add(r, OffsetError(r, s), std::string(OnName(o.on)) + " width " + std::to_string(o.width) + " off " +
                                                std::to_string(o.off) + " offset " + std::to_string(dx) + ", " + std::to_string(dy));
        }
    }
    return score;
}

// sigma against the scatter of `frames` noise realisations of one star under the condition.
struct SigmaCheck {
    double error = 0, sigma = 0;  // RMS error along each axis, RMS sigma, px
    int missed = 0;
    double Ratio() const { return error / sigma; }
};
inline SigmaCheck CheckSigma(const Condition& c, int frames = 50) {
    double error2 = 0, sigma2 = 0;
    int n = 0;
    SigmaCheck check;
    for (int seed = 1; seed <= frames; ++seed) {
        DonutParams s;
        s.dx = 0.8 + 0.1 * (seed % 5), s.dy = -0.5, s.cx += 0.13 * seed, s.seed = uint32_t(seed);
        c.apply(s);
        const measure::Result r = measure::Measure(MakeDonut(s).View());
        if (!r.Found()) {
            ++check.missed;
            continue;
        }
        error2 += (std::pow(r.offset.dx - s.dx, 2) + std::pow(r.offset.dy - s.dy, 2)) / 2, sigma2 += r.sigma * r.sigma, ++n;
    }
    check.error = std::sqrt(error2 / std::max(1, n)), check.sigma = std::sqrt(sigma2 / std::max(1, n));
    return check;
}

}  // namespace rz::test
