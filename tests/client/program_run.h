#pragma once

// Running the real client program for end-to-end tests: a private Xvfb display, the program as a
// child process with a chosen environment, screenshots of the display and key presses.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Xlib's connection type, named without including Xlib.
struct _XDisplay;

namespace ClientTest {

// A child process started with exactly the given arguments and environment; standard output and
// error go to a file. Every signal has its default handling in it, whatever the test runner
// inherited (a runner started in the background of a script ignores INT, and a shell cannot trap
// a signal ignored when it starts). Killed on destruction if still running.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::filesystem::path& output) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<char*> args, vars;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) vars.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        vars.push_back(nullptr);
        const int rc = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), vars.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    }
    ~ChildProcess() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The wait status once the process has ended within the timeout, else none.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!status_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }

    pid_t pid() const { return pid_; }

    bool running() {
        if (status_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return !status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The path of a program found on PATH, or none.
inline std::optional<std::filesystem::path> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// The pixels of a whole screen, RGBA, top row first.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// A private X server of WIDTH × HEIGHT, so that no other test's window covers the program.
// (Defined in program_run.cpp: Xlib's names clash with raylib's.)
class PrivateDisplay {
public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 720;

    // Starts Xvfb with its log in `work`; throws when it does not come up.
    explicit PrivateDisplay(const std::filesystem::path& work);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // The display name for DISPLAY, such as ":3".
    const std::string& name() const { return name_; }
    Screenshot screenshot() const;
    // Asks the top-level window of that title to close, as a window manager does when its close
    // button is clicked: a WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol. False when no
    // such window exists or it does not take part in that protocol.
    bool request_close(const std::string& title) const;

private:
    pid_t pid_ = -1;
    std::string name_;
    ::_XDisplay* display_ = nullptr;
};

}  // namespace ClientTest
