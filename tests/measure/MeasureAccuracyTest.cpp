// The evaluation set: synthetic donuts of known offset, measured, against the accuracy targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "measure/Measure.h"
#include "tests/measure/Evaluation.h"

namespace rz::test {

// Test names and failures show the condition's name, not its bytes.
void PrintTo(const Condition& c, std::ostream* os) { *os << c.name; }

namespace {

using measure::Measure;

class MeasureAccuracy : public testing::TestWithParam<Condition> {};

// Every offset under the condition: the offset's error (RMS over the seeds) within the limit.
TEST_P(MeasureAccuracy, OffsetErrorWithinLimit) {
    const Condition& c = GetParam();
    double worst = 0;
    for (auto [dx, dy] : kOffsets) {
        double sum = 0;
        for (int seed = 1; seed <= c.seeds; ++seed) {
            DonutParams s;
            s.dx = dx, s.dy = dy, s.seed = uint32_t(seed);
            c.apply(s);
            SCOPED_TRACE("offset " + std::to_string(dx) + ", " + std::to_string(dy) + " seed " + std::to_string(seed));
            const measure::Result r = Measure(MakeDonut(s).View());
            ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
            sum += OffsetError(r, s) * OffsetError(r, s);
        }
        const double rms = std::sqrt(sum / c.seeds);
        worst = std::max(worst, rms);
        EXPECT_LE(rms, c.limit) << "at offset " << dx << ", " << dy;
    }
    std::printf("%-30s worst offset error %.3f px (limit %.2f)\n", c.name, worst, c.limit);
}

INSTANTIATE_TEST_SUITE_P(Conditions, MeasureAccuracy, testing::ValuesIn(kConditions),
                         [](const testing::TestParamInfo<Condition>& info) { return std::string(info.param.name); });

// Our own outlines lying on the star's edges are missing data, not values: the offset comes out as
// if they were not there.
TEST(MeasureMissing, OutlinesOnTheEdgesMoveNoCentre) {
    for (const bool noisy : {false, true}) {
        const double limit = noisy ? 0.3 : 0.1;
        double worst = 0;
        for (auto [dx, dy] : kOutlineOffsets) {
            DonutParams s;
            s.dx = dx, s.dy = dy;
            if (noisy) ScreenNoise(s);
            const Frame frame = MakeDonut(s);
            for (const Outline& o : OutlineCases()) {
                SCOPED_TRACE(std::string(noisy ? "noisy, " : "clean, ") + OnName(o.on) + " width " + std::to_string(o.width) +
                             " off " + std::to_string(o.off) + " offset " + std::to_string(dx) + ", " + std::to_string(dy));
                std::vector<uint8_t> missing;
                const Frame f = WithOutline(frame, s, o, missing);
                measure::ImageView view = f.View();
                view.missing = missing.data();
                const measure::Result r = Measure(view);
                ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
                EXPECT_LE(OffsetError(r, s), limit);
                worst = std::max(worst, OffsetError(r, s));
            }
        }
        std::printf("%-30s worst offset error %.3f px (limit %.2f)\n", noisy ? "OutlinesNoisy" : "OutlinesClean", worst, limit);
    }
}

// sigma is the standard error of dx and of dy: over many noise realisations the RMS error along
// each axis matches the RMS sigma.
TEST(MeasureSigma, MatchesTheScatterOfNoisyFrames) {
    for (const Condition& c : kConditions) {
        if (!c.noisy) continue;
        SCOPED_TRACE(c.name);
        double error2 = 0, sigma2 = 0;
        for (int seed = 1; seed <= 50; ++seed) {
            DonutParams s;
            s.dx = 0.8 + 0.1 * (seed % 5), s.dy = -0.5, s.cx += 0.13 * seed, s.seed = uint32_t(seed);
            c.apply(s);
            const measure::Result r = Measure(MakeDonut(s).View());
            ASSERT_TRUE(r.Found()) << measure::ReasonText(r.reason);
            error2 += (std::pow(r.offset.dx - s.dx, 2) + std::pow(r.offset.dy - s.dy, 2)) / 2;
            sigma2 += r.sigma * r.sigma;
        }
        const double ratio = std::sqrt(error2 / sigma2);
        std::printf("%-30s RMS error per axis / RMS sigma %.2f\n", c.name, ratio);
        EXPECT_GE(ratio, 0.8);
        EXPECT_LE(ratio, 1.25);
    }
}

}  // namespace
}  // namespace rz::test
