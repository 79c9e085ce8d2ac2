#pragma once

#include <optional>

// Jobs a script starts with `belvaro --<verb> ARGS`: they run without a window
// on the offscreen platform, ask nothing, print German messages on standard
// error and end with exit code 0 (done) or 1 (failed). Each job is one entry of
// the table in CommandLineJobs.cpp.
//
// Returns the exit code when the command line names a job (after running it),
// nothing when the program is to start as usual.
std::optional<int> RunCommandLineJob(int argc, char *argv[]);
