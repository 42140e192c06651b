// How accurate the measurement is on the wave-optics evaluation set (tests/measure/WaveEvaluation.h):
// each frame's error against the traced truth and its limit, the change through brightness curves,
// the short exposures' median and refusals, sigma against the scatter, and the median CPU time of
// one measurement of each clean and long-exposure frame (16-bit). Figures, not a test:
// the tests hold the limits.
//   rz_bench_wave_accuracy
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "tests/measure/WaveEvaluation.h"

using namespace rz::test;

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The median CPU time of one measurement of the frame (a 16-bit copy, as a camera gives), ms.
double MedianMs(const rz::measure::Image& frame) {
    const rz::measure::Image counts = GammaRemap(frame, 1);
    rz::measure::Measurer measurer;
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        const double start = CpuMs();
        measurer.Measure(counts.View());
        times.push_back(CpuMs() - start);
    }
    std::nth_element(times.begin(), times.begin() + 4, times.end());
    return times[4];
}

void Row(const WaveCase& c, double limitPx, double limitShare) {
    const WaveTruth t = TraceRims(c.p);
    const rz::measure::Image frame = MakeWaveDonut(c.p);
    const rz::measure::Result r = rz::measure::Measure(frame.View());
    const double truth = std::hypot(t.dx, t.dy), ms = MedianMs(frame);
    if (!r.Found()) {
        std::printf("| %s | %.2f px | %s | %.3f px | %.2f ms |\n", c.name.c_str(), truth, std::string(rz::measure::ReasonText(r.reason)).c_str(),
                    limitPx + limitShare * truth, ms);
        return;
    }
    const std::string read = truth > 0.01 ? " (read " + std::to_string(r.offset.px / truth).substr(0, 5) + " of the truth)" : "";
    std::printf("| %s | %.2f px | %.3f px%s | %.3f px | %.2f ms |\n", c.name.c_str(), truth, WaveError(r, t), read.c_str(), limitPx + limitShare * truth,
                ms);
}

}  // namespace

int main() {
    std::printf("| clean frame | offset | error | limit | CPU per measurement |\n|---|---|---|---|---|\n");
    for (const WaveCase& c : CleanWaveCases()) Row(c, 0.05, 0.03);
    std::printf("\n| long exposure | offset | error | limit | CPU per measurement |\n|---|---|---|---|---|\n");
    for (const WaveCase& c : LongExposureCases()) Row(c, 0.1, 0.05);

    std::printf("\n| brightness curve | offset read, share of the linear frame's |\n|---|---|\n");
    // Every disc with 3.5 px of coma, and the largest with 6 px.
    std::vector<WaveCase> curved;
    for (const WaveCase& c : CleanWaveCases())
        if (c.name.ends_with("offset 3.5")) curved.push_back(c);
    curved.push_back(CleanWaveCases().back());
    for (const WaveCase& c : curved) {
        const rz::measure::Image frame = MakeWaveDonut(c.p);
        const rz::measure::Result linear = rz::measure::Measure(frame.View());
        for (const double e : kGammaExponents) {
            const rz::measure::Result r = rz::measure::Measure(GammaRemap(frame, e).View());
            std::printf("| %s, exponent %.3f | %.4f |\n", c.name.c_str(), e, r.Found() && linear.Found() ? r.offset.px / linear.offset.px : 0.0);
        }
    }

    std::printf("\n| noisy condition | offset | measured | too noisy | median's error | limit | RMS error per axis | RMS sigma | ratio "
                "| air's coma, RMS per axis | RMS error against each frame's own truth |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    auto scatter = [](const WaveCase& c, int frames, double limitPx, double limitShare) {
        const WaveScatter s = ScatterOf(c.p, frames);
        std::printf("| %s | %.2f px | %d of %d | %d | %.3f px | %.3f px | %.3f px | %.3f px | %.2f | %.3f px | %.3f px |\n", c.name.c_str(), s.truth,
                    s.measured, frames, s.tooNoisy, s.medianError, limitPx + limitShare * s.truth, s.rmsError, s.rmsSigma, s.Ratio(), s.rmsAir,
                    s.rmsFrameError);
    };
    for (const WaveCase& c : ShortExposureCases()) scatter(c, kShortFrames, 0.15, 0.05);
    for (const WaveCase& c : PhotonNoiseCases()) scatter(c, kShortFrames, 0.05, 0.03);
    for (WaveCase c : LongExposureCases()) {
        c.p.peak = 400, c.p.background = 20, c.name += ", photons 400";
        scatter(c, kShortFrames, 0.1, 0.05);
    }
    return 0;
}
