/*
 * Runs a program under test as a child process with its stdout piped back to the parent. The
 * constructor spawns the child, then blocks reading one line from that pipe, which port() and
 * first_line() expose. wait_for_exit() polls for the child's end and caches the status, and the
 * destructor checks that cache so a child already reaped is not signalled again.
 */
#pragma once

// The test server program as a child process of a test: started with the given options, its port
// read from its first line of output, and stopped when the object goes (SIGTERM, then SIGKILL if
// it has not ended within two seconds).

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// environ is passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace TestServer {

class ServerProcess {
public:
    ServerProcess(const std::string& program, const std::vector<std::string>& options,
                  std::chrono::milliseconds startup = std::chrono::seconds(10)) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout becomes the pipe's write end; both original descriptors are then
        // closed in the child, leaving descriptor 1 as its only link to the pipe.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), options.begin(), options.end());
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end so that read() sees end of file once the child exits.
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + program);
        }
        // If nothing arrives in time or stdout closes, first_line_ holds whatever was read and
        // port_ stays 0. "port 5000" gives 5000, and text after "port " that is not a number makes
        // stoi throw from the constructor.
        first_line_ = read_line(startup);
        if (first_line_.rfind("port ", 0) == 0) port_ = std::stoi(first_line_.substr(5));
    }

    ~ServerProcess() {
        // A cached status means the child was already reaped, so it is not signalled.
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGTERM);
            if (!wait_for_exit(std::chrono::seconds(2))) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        if (out_ >= 0) close(out_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // 0 when the first line was not "port N".
    int port() const { return port_; }
    const std::string& first_line() const { return first_line_; }

    // The exit code once the program has ended within the timeout (128 + signal when killed).
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!status_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // A killed child reports 128 plus the signal number, so SIGKILL (9) gives 137.
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            // The deadline is checked after waitpid, so a zero timeout still checks once.
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }

private:
    std::string read_line(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string line;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // When time runs out, the partial line read so far is returned.
            if (left.count() <= 0) return line;
            pollfd p{out_, POLLIN, 0};
            // A poll timeout or poll error loops back to the deadline check.
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char c;
            // End of file, a read error, or a newline ends the line, and the newline is not kept.
            if (read(out_, &c, 1) != 1 || c == '\n') return line;
            line.push_back(c);
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string first_line_;
    std::optional<int> status_;
};

}  // namespace TestServer
