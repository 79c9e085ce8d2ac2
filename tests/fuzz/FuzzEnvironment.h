#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target sets up once before the first input: the Qt application object, a sandbox of
// its own for every folder the program writes to (a run never touches the user's files), and no Qt
// messages on the console, which would slow the run down to the speed of the terminal.
namespace FuzzEnvironment {

// Call from LLVMFuzzerInitialize with its arguments.
void start(int *argc, char ***argv);

// The input as the program reads a text it was handed: decoded from UTF-8.
QString text(const uint8_t *data, size_t size);

} // namespace FuzzEnvironment
