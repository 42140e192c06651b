#pragma once
// The program's start-up sequence on whatever platform is installed.
#include <optional>
#include <string>
#include <vector>

#include "sources/NamedSource.h"

struct ProgramOptions {
    bool Measure = false;  // --measure: start with the Collimation window open
    // --source DIR or indi://HOST[:PORT][/DEVICE], with --expose SECONDS: what the window measures.
    std::optional<rz::sources::NamedSource> Source;
    // --log FILE.csv: the Collimation window's log of its readings and guidance.
    std::string Log;
    // A source or exposure given wrongly, in the words the window shows in place of frames.
    std::string Problem;
};

// Options the program does not know are left alone, as they always were.
ProgramOptions ParseOptions(const std::vector<std::string>& args);

// Runs the program; returns when the loop ends.
int RunProgram(const ProgramOptions& options = {});

// Registers the layouts, names the application and creates the windows, without running the loop.
// Split out so that the start-up can be driven step by step on the headless platform.
void StartProgram(const ProgramOptions& options = {});
