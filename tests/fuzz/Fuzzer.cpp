// A libFuzzer target around one of the checks of FuzzChecks.h, the one the build names in
// RZ_FUZZ_TARGET. A check that fails aborts, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/FuzzChecks.h"

namespace {

const rz::fuzz::Target& ThisTarget() {
    for (const rz::fuzz::Target& t : rz::fuzz::kTargets)
        if (std::strcmp(t.name, RZ_FUZZ_TARGET) == 0) return t;
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const rz::fuzz::Target& target = ThisTarget();
    const std::string problem = target.check({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz %s: %s\n", target.name, problem.c_str());
        std::abort();
    }
    return 0;
}
