// The loopback test server: plays the game server's side for the client's end-to-end tests.
// Prints "port N" as its first line on standard output, then serves until one of its stop
// conditions holds (see --help); it never runs longer than its lifetime, when it has one.

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tests/server/game_server.h"
#include "tests/server/options.h"
#include "tests/server/udp_socket.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

// Datagrams taken per pass at most, so timers still run under a flood.
constexpr int DRAIN_LIMIT = 1000;
// Longest sleep of one pass: every stop condition is checked at least this often.
constexpr std::chrono::milliseconds LONGEST_WAIT{5};

int serve(const TestServer::Options& options) {
    using TestServer::Clock;
    TestServer::UdpSocket socket(options.port);
    TestServer::GameServer server(options, Clock::now());
    std::cout << "port " << socket.port() << std::endl;

    std::string reason = "stopped by a signal";
    while (!stop_requested) {
        const auto now = Clock::now();
        if (auto why = server.stop_reason(now)) {
            reason = *why;
            break;
        }
        const auto until = std::chrono::ceil<std::chrono::milliseconds>(server.next_deadline() - now);
        socket.wait(std::clamp(until, std::chrono::milliseconds(0), LONGEST_WAIT));
        for (int i = 0; i < DRAIN_LIMIT; ++i) {
            auto datagram = socket.receive();
            if (!datagram) break;
            server.receive(datagram->from, datagram->bytes, Clock::now());
        }
        server.update(Clock::now());
        for (const TestServer::Outgoing& out : server.take_outgoing()) socket.send(out.to, out.bytes);
    }
    std::cerr << "korvane_test_server: " << reason << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const pid_t parent = ::getppid();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& a : arguments) {
        if (a == "--help") {
            std::cout << TestServer::usage_text();
            return 0;
        }
    }
    try {
        const TestServer::Options options = TestServer::parse_options(arguments);
        std::signal(SIGTERM, request_stop);
        std::signal(SIGINT, request_stop);
        if (options.stop_with_parent) {
            // The kernel sends SIGTERM when the parent ends, even by SIGKILL, where no trap of a
            // launching script runs. A parent that ended before this call shows as a new one.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) stop_requested = 1;
        }
        return serve(options);
    } catch (const TestServer::UsageError& e) {
        std::cerr << "korvane_test_server: " << e.what() << '\n' << TestServer::usage_text();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "korvane_test_server: " << e.what() << '\n';
        return 1;
    }
}
