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
    const Score score = ScoreOf(c);
    EXPECT_EQ(score.missed, 0) << score.why;
    EXPECT_LE(score.worst, c.limit) << "at " << score.where;
    std::printf("%-30s worst offset error %.3f px (limit %.2f)\n", c.name, score.worst, c.limit);
}

INSTANTIATE_TEST_SUITE_P(Conditions, MeasureAccuracy, testing::ValuesIn(kConditions),
                         [](const testing::TestParamInfo<Condition>& info) { return std::string(info.param.name); });

// Our own outlines lying on the star's edges are missing data, not values: the offset comes out as
// if they were not there.
TEST(MeasureMissing, OutlinesOnTheEdgesMoveNoCentre) {
    for (const bool noisy : {false, true}) {
        const double limit = noisy ? 0.3 : 0.1;
        const Score score = OutlineScore(noisy);
        EXPECT_EQ(score.missed, 0) << score.why;
        EXPECT_LE(score.worst, limit) << "at " << score.where;
        std::printf("%-30s worst offset error %.3f px (limit %.2f)\n", noisy ? "OutlinesNoisy" : "OutlinesClean", score.worst, limit);
    }
}

// sigma is the standard error of dx and of dy: over many noise realisations the RMS error along
// each axis matches the RMS sigma.
TEST(MeasureSigma, MatchesTheScatterOfNoisyFrames) {
    for (const Condition& c : kConditions) {
        if (!c.noisy) continue;
        SCOPED_TRACE(c.name);
        const SigmaCheck check = CheckSigma(c);
        EXPECT_EQ(check.missed, 0);
        std::printf("%-30s RMS error per axis / RMS sigma %.2f\n", c.name, check.Ratio());
        EXPECT_GE(check.Ratio(), 0.8);
        EXPECT_LE(check.Ratio(), 1.25);
    }
}

}  // namespace
}  // namespace rz::test
