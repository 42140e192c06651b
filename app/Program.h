#pragma once
// The program's start-up sequence on whatever platform is installed.
#include <string>
#include <vector>

struct ProgramOptions {
    bool Measure = false;  // --measure: start with the Collimation window open
    bool Help = false;     // --help: the usage, and no windows
    // An option the program does not know, or one without its value: said with the usage, and the
    // program does not start.
    std::string Problem;
    // The command line: the Collimation window reads its own options there when it is made
    // (collimation/Opening.h).
    std::vector<std::string> Args;
};

ProgramOptions ParseOptions(const std::vector<std::string>& args);

// The program's options, one a line, for --help and after a wrong option.
extern const char* const kUsage;

// Runs the program; returns when the loop ends.
int RunProgram(const ProgramOptions& options = {});

// Registers the layouts, names the application and creates the windows, without running the loop.
// Split out so that the start-up can be driven step by step on the headless platform.
void StartProgram(const ProgramOptions& options = {});
