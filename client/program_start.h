#pragma once

namespace Client {

// The program: prepares the nickname pattern, runs the client and turns a failure into a message
// on standard error. Returns the exit status: 0 after a normal end, 1 after a failure.
int program_start(int argc, char** argv);

}  // namespace Client
