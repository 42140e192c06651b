// reruzere-measure: a console program around the collimation measurement.
#include <iostream>
#include <string>
#include <vector>

#include "tool/MeasureTool.h"
#include "tool/Memory.h"

int main(int argc, char** argv) {
    rz::measure::KeepFreedMemory();
    return rz::measure::RunMeasureTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
