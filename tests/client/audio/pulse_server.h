#pragma once

// A private PulseAudio server for sound tests: a null sink named "capture" that keeps real time
// (unlike ALSA's null device, which has no clock), reached through its own unix socket, and a
// recording of that sink's monitor with parec. Both programs are stopped when their objects go,
// and die with the test process if it dies first, so none outlives the test.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/program_run.h"
#include "tests/client/temp_dir.h"

namespace ClientTest {

// A program whose standard output and error go to files (the same one unless `errors` is
// given); SIGTERM on destruction, SIGKILL when it has not ended two seconds later. It is also
// killed when the test process ends.
class OwnedProcess {
public:
    OwnedProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::filesystem::path& output,
                 const std::optional<std::filesystem::path>& errors = std::nullopt) {
        std::vector<char*> args, vars;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) vars.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        vars.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err =
                errors ? open(errors->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : out;
            if (out >= 0) dup2(out, 1);
            if (err >= 0) dup2(err, 2);
            execve(args[0], args.data(), vars.data());
            _exit(127);
        }
    }
    ~OwnedProcess() {
        if (!running()) return;
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    OwnedProcess(const OwnedProcess&) = delete;
    OwnedProcess& operator=(const OwnedProcess&) = delete;

    bool running() {
        if (ended_) return false;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) ended_ = true;
        return !ended_;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

class PulseServer {
public:
    static constexpr int RATE = 22050;  // of the recordings: mono, 16-bit

    // Whether Debian's pulseaudio and pulseaudio-utils are there to run.
    static bool installed() { return find_program("pulseaudio") && find_program("parec"); }

    // Starts the server with its runtime folder, HOME and log in `work`; throws when it does not
    // answer within ten seconds.
    explicit PulseServer(const std::filesystem::path& work) : work_(work) {
        std::filesystem::create_directories(work_ / "runtime");
        chmod((work_ / "runtime").c_str(), 0700);
        socket_ = work_ / "runtime" / "native";
        const std::string program = find_program("pulseaudio")->string();
        server_.emplace(
            std::vector<std::string>{program, "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--use-pid-file=no", "--log-target=stderr",
                                     "-L", "module-null-sink sink_name=capture",
                                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" +
                                               socket_.string()},
            environment(), work_ / "pulseaudio.log");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!answers()) {
            if (!server_->running() || std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("pulseaudio did not start: " +
                                         read_file(work_ / "pulseaudio.log"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // For the environment of a program that is to play into this server.
    std::string address() const { return "unix:" + socket_.string(); }
    std::vector<std::string> client_environment() const {
        return {"PULSE_SERVER=" + address(),
                "XDG_RUNTIME_DIR=" + (work_ / "runtime").string()};
    }

    // parec on the sink's monitor, writing raw samples to a file until the object goes: about
    // 44 kB a second, and only for as long as the test lasts. Built once samples arrive.
    class Recording {
    public:
        Recording(const PulseServer& server, const std::filesystem::path& file)
            : file_(file),
              parec_(std::vector<std::string>{find_program("parec")->string(), "-s",
                                              server.address(), "-d", "capture.monitor",
                                              "--format=s16le", "--rate=" + std::to_string(RATE),
                                              "--channels=1", "--raw", "--latency-msec=20"},
                     server.environment(), file, file.string() + ".log") {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (seconds() == 0.0) {
                if (!parec_.running() || std::chrono::steady_clock::now() > deadline) {
                    throw std::runtime_error("parec records nothing: " +
                                             read_file(file.string() + ".log"));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }

        // Seconds recorded so far.
        double seconds() const {
            std::error_code error;
            const auto size = std::filesystem::file_size(file_, error);
            return error ? 0.0 : double(size / 2) / RATE;
        }

        // The samples recorded so far, as fractions of full scale.
        std::vector<double> samples() const {
            std::ifstream in(file_, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            std::vector<double> out(bytes.size() / 2);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const auto lo = uint8_t(bytes[2 * i]), hi = uint8_t(bytes[2 * i + 1]);
                out[i] = double(int16_t(uint16_t(lo | (hi << 8)))) / 32768.0;
            }
            return out;
        }

    private:
        std::filesystem::path file_;
        OwnedProcess parec_;
    };

private:
    std::vector<std::string> environment() const {
        std::vector<std::string> env{"HOME=" + work_.string(),
                                     "XDG_RUNTIME_DIR=" + (work_ / "runtime").string()};
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        return env;
    }

    bool answers() const {
        const auto pactl = find_program("pactl");
        if (!pactl) return std::filesystem::exists(socket_);
        ChildProcess probe({pactl->string(), "-s", address(), "info"}, environment(),
                           work_ / "pactl.log");
        const auto status = probe.wait_for_exit(std::chrono::seconds(5));
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

    std::filesystem::path work_;
    std::filesystem::path socket_;
    std::optional<OwnedProcess> server_;
};

// Root mean square of samples [from, to) of a recording, in seconds; 0 for an empty span.
inline double rms(const std::vector<double>& samples, double from, double to) {
    const auto first = std::size_t(std::max(0.0, from) * PulseServer::RATE);
    const auto last = std::min(samples.size(), std::size_t(std::max(0.0, to) * PulseServer::RATE));
    if (last <= first) return 0.0;
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) sum += samples[i] * samples[i];
    return std::sqrt(sum / double(last - first));
}

// The loudest 50 ms stretch of [from, to), as its RMS.
inline double loudest(const std::vector<double>& samples, double from, double to) {
    double top = 0.0;
    for (double t = from; t + 0.05 <= to; t += 0.025) top = std::max(top, rms(samples, t, t + 0.05));
    return top;
}

}  // namespace ClientTest
