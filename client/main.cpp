/*
 * Hands the command line to program_start and returns its result as the exit code.
 */
#include "client/app/run.h"

int main(int argc, char** argv) {
    return Client::program_start(argc, argv);
}
