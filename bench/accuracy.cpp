// How accurate the measurement is on the evaluation set (tests/measure/Evaluation.h): for each
// condition the worst offset error (RMS over its seeds), our outlines on the star's edges, and how
// well sigma matches the scatter of fifty noisy frames. Figures, not a test: the tests hold the limits.
//   rz_bench_accuracy
#include <cstdio>

#include "tests/measure/Evaluation.h"

using namespace rz::test;

int main() {
    std::printf("| condition | worst offset error | frames not measured |\n|---|---|---|\n");
    for (const Condition& c : kConditions) {
        const Score score = ScoreOf(c);
        std::printf("| %s | %.3f px | %d |\n", c.name, score.worst, score.missed);
    }
    for (const bool noisy : {false, true}) {
        const Score score = OutlineScore(noisy);
        std::printf("| our outlines on the edges, %s | %.3f px | %d |\n", noisy ? "noisy" : "clean", score.worst, score.missed);
    }
    std::printf("\n| noisy condition | RMS error per axis | RMS sigma | ratio |\n|---|---|---|---|\n");
    for (const Condition& c : kConditions)
        if (c.noisy) {
            const SigmaCheck check = CheckSigma(c);
            std::printf("| %s | %.4f px | %.4f px | %.2f |\n", c.name, check.error, check.sigma, check.Ratio());
        }
    return 0;
}
