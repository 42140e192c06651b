// reruzere-measure: a console program around the collimation measurement.
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "measure/tool/Memory.h"
#include "measure/tool/MeasureTool.h"

namespace {

// Set by Ctrl+C: a watch ends after the frame it is measuring, with exit code 0.
std::atomic<bool> interrupted{false};

}  // namespace

int main(int argc, char** argv) {
    rz::measure::KeepFreedMemory();
    std::signal(SIGINT, [](int) { interrupted = true; });
    return rz::measure::RunMeasureTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, interrupted);
}
