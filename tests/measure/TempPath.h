#pragma once
// A file of the running test in the temporary folder, named after the test and the process: ctest
// runs tests side by side, and other runs of the suite may share the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace rz::test {

inline std::string TempPath(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return testing::TempDir() + "rz_" + test->test_suite_name() + "_" + test->name() + "_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace rz::test
