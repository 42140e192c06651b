// Every input a fuzzer once failed on, kept in tests/fuzz/regressions/<target>/, passes that
// fuzzer's check now: on every build, the sanitizers' included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/FuzzChecks.h"

namespace rz::fuzz {
namespace {

TEST(FuzzRegressions, EveryKeptInputPassesItsFuzzersCheck) {
    ASSERT_TRUE(std::filesystem::is_directory(RZ_FUZZ_REGRESSIONS));
    for (const Target& target : kTargets) {
        const std::filesystem::path dir = std::filesystem::path(RZ_FUZZ_REGRESSIONS) / target.name;
        if (!std::filesystem::is_directory(dir)) continue;  // that fuzzer never failed
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_EQ(target.check(bytes), "");
        }
    }
}

}  // namespace
}  // namespace rz::fuzz
