#pragma once
// The program's start-up sequence on whatever platform is installed; returns when the loop ends.
int RunProgram();

// Registers the layouts, names the application and creates both windows, without running the loop.
// Split out so that the start-up can be driven step by step on the headless platform.
void StartProgram();
