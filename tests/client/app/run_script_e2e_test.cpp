// scripts/run.sh as a new player starts it: no address anywhere, so it brings up the local
// practice server on the client's default port, the client joins it and plays, and closing the
// window ends both. The script runs the binaries of this build (KORVANE_BUILD_DIR,
// KORVANE_NO_BUILD) instead of installing and building in the source tree's own build folder.
//
// The practice server takes the default port itself, the one every other test expects to be
// silent, so this suite runs alone (RUN_SERIAL, tests/CMakeLists.txt).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/constants.h"
#include "tests/client/program_fixture.h"

namespace ClientTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether a UDP socket can take the port on 127.0.0.1 now, as the practice server would.
bool udp_port_free(int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bound;
}

// Processes running that program of this build, found by their executable.
std::vector<pid_t> processes_of(const char* executable) {
    std::vector<pid_t> found;
    const fs::path program = fs::weakly_canonical(executable);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;
        if (fs::read_symlink(entry.path() / "exe", unreadable) == program) found.push_back(std::stoi(name));
    }
    return found;
}

std::vector<pid_t> test_server_processes() { return processes_of(KORVANE_TEST_SERVER_PROGRAM); }
std::vector<pid_t> client_processes() { return processes_of(KORVANE_CLIENT_PROGRAM); }

// On its way out, ends whatever of this build a failed case left running, so the next case or
// test starts clean. (The suite runs alone, so every such process is one of its own.)
struct LeftoversEnded {
    LeftoversEnded() = default;
    LeftoversEnded(const LeftoversEnded&) = delete;
    LeftoversEnded& operator=(const LeftoversEnded&) = delete;
    ~LeftoversEnded() {
        for (const char* program : {KORVANE_CLIENT_PROGRAM, KORVANE_TEST_SERVER_PROGRAM}) {
            for (const pid_t pid : processes_of(program)) ::kill(pid, SIGKILL);
        }
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((!client_processes().empty() || !test_server_processes().empty()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
    }
};

// The practice server's output files that the script keeps in that temporary folder.
std::vector<fs::path> practice_files(const fs::path& temporary) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(temporary, error)) {
        if (entry.path().filename().string().starts_with("korvane-practice.")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class RunScript : public ClientProgram {
protected:
    std::unique_ptr<ChildProcess> start_script(const PrivateDisplay& display,
                                               const std::vector<std::string>& arguments = {},
                                               const std::vector<std::string>& extra_env = {}) {
        // The fixture's HOME gives the client no audio device: on ALSA's null device, which has
        // no clock, its music would run as fast as the processor allows.
        std::vector<std::string> env = environment(display.name());
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        const fs::path build = fs::path(KORVANE_CLIENT_PROGRAM).parent_path().parent_path();
        env.push_back("KORVANE_BUILD_DIR=" + build.string());
        env.push_back("KORVANE_NO_BUILD=1");
        // A sanitizer build would turn the crash test's signal into a report and exit status 1
        // of its own; the script must see the signal's own end.
        const auto asan = std::find_if(env.begin(), env.end(), [](const std::string& v) {
            return v.starts_with("ASAN_OPTIONS=");
        });
        if (asan != env.end()) *asan += ":handle_segv=0";
        else env.push_back("ASAN_OPTIONS=handle_segv=0");
        const std::string script = std::string(KORVANE_SOURCE_DIR) + "/scripts/run.sh";
        std::vector<std::string> argv{"/bin/bash", script};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<ChildProcess>(argv, env, output_path());
    }

    // Enters the nickname on the nickname screen and waits for the server's welcome, after which
    // the client saves it.
    void join_as(const PrivateDisplay& display, const std::string& nickname) {
        type_text(display, nickname);
        press(display, "Return");
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!fs::exists(nick_path()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(fs::exists(nick_path())) << "no welcome; output:\n" << output();
    }
};

TEST_F(RunScript, WithoutAServerItPlaysOnALocalPracticeServerAndStopsItAfterwards) {
    if (!udp_port_free(Client::DEFAULT_PORT))
        GTEST_SKIP() << "UDP port " << Client::DEFAULT_PORT << " on 127.0.0.1 is in use here";
    ASSERT_TRUE(test_server_processes().empty()) << "a test server of this build is running";

    PrivateDisplay display(dir_.path());
    auto script = start_script(display);
    wait_for_nick_screen(display, *script);
    EXPECT_NE(output().find("local practice server is running"), std::string::npos) << output();
    EXPECT_FALSE(udp_port_free(Client::DEFAULT_PORT)) << "nothing serves the default port";
    ASSERT_EQ(test_server_processes().size(), 1u);

    join_as(display, "Practice");
    if (HasFatalFailure()) return;
    EXPECT_EQ(read_file(nick_path()), "Practice");

    // A few seconds of driving and firing.
    hold_keys(display, {"Up"});
    std::this_thread::sleep_for(2s);
    press(display, "space");
    std::this_thread::sleep_for(1s);
    release_keys(display, {"Up"});
    ASSERT_TRUE(script->running()) << output();

    ASSERT_TRUE(display.request_close("Korvane")) << "no window \"Korvane\" to close";
    const auto status = script->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "the script still runs after the close";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
    EXPECT_TRUE(test_server_processes().empty()) << "the practice server is still running";
    EXPECT_TRUE(udp_port_free(Client::DEFAULT_PORT)) << "the default port is still held";
    // One line of the script's own; the server's and the client's messages stay out of sight.
    EXPECT_EQ(output(), "A local practice server is running on 127.0.0.1:14553; it stops when the "
                        "game ends.\n");
}

TEST_F(RunScript, AClientThatCrashesTakesThePracticeServerWithIt) {
    if (!udp_port_free(Client::DEFAULT_PORT))
        GTEST_SKIP() << "UDP port " << Client::DEFAULT_PORT << " on 127.0.0.1 is in use here";
    PrivateDisplay display(dir_.path());
    auto script = start_script(display);
    wait_for_nick_screen(display, *script);
    ASSERT_EQ(test_server_processes().size(), 1u) << output();
    const std::vector<pid_t> clients = processes_of(KORVANE_CLIENT_PROGRAM);
    ASSERT_EQ(clients.size(), 1u);
    ::kill(clients.front(), SIGSEGV);

    const auto status = script->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "the script still runs after the crash";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGSEGV) << output();
    EXPECT_TRUE(test_server_processes().empty()) << "the practice server is still running";
    EXPECT_TRUE(udp_port_free(Client::DEFAULT_PORT)) << "the default port is still held";
}

// A launcher that stops the game sends its signal to the script's own process, not to its
// process group: the client must end with it, then the practice server, and the script reports
// the signal by its usual exit status.
TEST_F(RunScript, ASignalToTheScriptEndsTheClientAndThePracticeServer) {
    struct Case {
        int signal;
        int status;
    };
    const Case cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::strsignal(c.signal));
        if (!udp_port_free(Client::DEFAULT_PORT))
            GTEST_SKIP() << "UDP port " << Client::DEFAULT_PORT << " on 127.0.0.1 is in use here";
        ASSERT_TRUE(test_server_processes().empty()) << "a test server of this build is running";
        ASSERT_TRUE(client_processes().empty()) << "a client of this build is running";
        const fs::path temporary = dir_.path() / ("tmp-" + std::to_string(c.signal));
        fs::create_directories(temporary);
        fs::remove(nick_path());

        const LeftoversEnded leftovers_ended;
        PrivateDisplay display(dir_.path());
        auto script = start_script(display, {}, {"TMPDIR=" + temporary.string()});
        wait_for_nick_screen(display, *script);
        ASSERT_EQ(test_server_processes().size(), 1u) << output();
        ASSERT_EQ(client_processes().size(), 1u) << output();
        EXPECT_EQ(practice_files(temporary).size(), 1u) << "no server output in TMPDIR";
        join_as(display, "Signal");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(script->running()) << output();

        ::kill(script->pid(), c.signal);
        const auto status = script->wait_for_exit(10s);
        EXPECT_TRUE(status.has_value()) << "the script still runs after the signal";
        if (status) {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.status)
                << "wait status " << *status << "; output:\n" << output();
        }
        EXPECT_TRUE(client_processes().empty()) << "the client is still running";
        EXPECT_TRUE(test_server_processes().empty()) << "the practice server is still running";
        EXPECT_TRUE(practice_files(temporary).empty()) << "the server's output file is left";
        EXPECT_TRUE(udp_port_free(Client::DEFAULT_PORT)) << "the default port is still held";
    }
}

// The practice server binds 127.0.0.1 only, so it serves a client whose default host is
// localhost or that very address; another loopback address would never reach it. A build folder
// whose CMakeCache.txt names the host, with stand-ins for the two programs, shows the choice: the
// server's stand-in leaves a mark when started.
TEST_F(RunScript, APracticeServerStartsOnlyForADefaultHostItServes) {
    struct Case {
        std::optional<std::string> host;  // none: the cache names no host
        bool practice;
    };
    const Case cases[] = {
        {"localhost", true},   {"127.0.0.1", true},   {std::nullopt, true},
        {"127.0.0.2", false},  {"127.1.2.3", false},  {"example.org", false},
        {"localhost.example.org", false},             {"", false},
    };
    const fs::path build = dir_.path() / "stub-build";
    const fs::path client = build / "client" / "korvane";
    const fs::path server = build / "tests" / "korvane_test_server";
    const fs::path server_mark = build / "tests" / "started";
    write_file(client, "#!/bin/sh\necho \"client runs\"\n");
    write_file(server, "#!/bin/sh\n: > \"$(dirname \"$0\")/started\"\necho \"port 14553\"\n"
                       "exec sleep 60\n");
    for (const fs::path& program : {client, server})
        fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host ? "\"" + *c.host + "\"" : "no host in the cache");
        fs::remove(server_mark);
        write_file(build / "CMakeCache.txt",
                   "CMAKE_BUILD_TYPE:STRING=Release\n" +
                       (c.host ? "KORVANE_DEFAULT_SERVER_HOST:STRING=" + *c.host + "\n" : "") +
                       "KORVANE_CLIENT:BOOL=ON\n");

        std::vector<std::string> env = environment(std::nullopt);
        env.push_back("KORVANE_BUILD_DIR=" + build.string());
        env.push_back("KORVANE_NO_BUILD=1");
        env.push_back("TMPDIR=" + dir_.path().string());
        ChildProcess script({"/bin/bash", std::string(KORVANE_SOURCE_DIR) + "/scripts/run.sh"}, env,
                            output_path());
        const auto status = script.wait_for_exit(20s);
        ASSERT_TRUE(status.has_value()) << "the script still runs; output:\n" << output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
        EXPECT_NE(output().find("client runs"), std::string::npos) << output();
        EXPECT_EQ(fs::exists(server_mark), c.practice) << output();
        const std::string said = output();
        EXPECT_EQ(said.find("local practice server is running") != std::string::npos, c.practice)
            << said;
    }
}

// An address on the command line or in KORVANE_SERVER (even empty) is the player's choice: the
// script starts no server and the client gets the address as given. A negative port shows that
// at once, as the client's own resolution error and exit status.
TEST_F(RunScript, WithAnAddressGivenTheClientRunsAloneWithThatAddress) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> env;
        std::string error;
    };
    const Case cases[] = {
        {{"localhost:-5"}, {}, "korvane: cannot resolve localhost: "},
        {{}, {"KORVANE_SERVER=localhost:-5"}, "korvane: cannot resolve localhost: "},
        {{}, {"KORVANE_SERVER="}, "korvane: cannot resolve : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? c.env.front() : c.arguments.front());
        PrivateDisplay display(dir_.path());
        auto script = start_script(display, c.arguments, c.env);
        bool server_seen = false;
        std::optional<int> status;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!status && std::chrono::steady_clock::now() < deadline) {
            server_seen = server_seen || !test_server_processes().empty();
            status = script->wait_for_exit(50ms);
        }
        ASSERT_TRUE(status.has_value()) << "the script still runs; output:\n" << output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << output();
        EXPECT_EQ(output().rfind(c.error, 0), 0u) << output();
        EXPECT_EQ(output().find("practice server"), std::string::npos) << output();
        EXPECT_FALSE(server_seen) << "a test server was started";
    }
}

}  // namespace
}  // namespace ClientTest
