#pragma once

// The whole client, from the window opening to its closing.

#include <span>
#include <string>

namespace Client {

// Runs the client on the calling thread with the command-line arguments (the program's own name
// left out). Returns when the window is closed. Failures that end the program (no window, an
// address that does not resolve) leave as exceptions carrying their message.
void run(std::span<const std::string> arguments);

}  // namespace Client
