#pragma once

// The whole client, from the window opening to its closing.

#include <span>
#include <string>

namespace Client {

// Runs the client on the calling thread with the command-line arguments (the program's own name
// left out). Returns when the window is closed. Failures that end the program (no window, an
// address that does not resolve) leave as exceptions carrying their message.
void run(std::span<const std::string> arguments);

// The program: prepares the nickname pattern, runs the client and turns a failure into a message
// on standard error. Returns the exit status: 0 after a normal end, 1 after a failure.
int program_start(int argc, char** argv);

}  // namespace Client
