#include "client/program_start.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "client/nick_pattern.h"
#include "client/run.h"

namespace Client {

int program_start(int argc, char** argv) {
    try {
        // Before the window opens: a pattern that does not compile ends the program at once.
        init_nick_pattern();
        const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        run(arguments);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "korvane: %s\n", failure.what());
        return 1;
    }
    return 0;
}

}  // namespace Client
