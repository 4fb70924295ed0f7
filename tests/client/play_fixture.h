#pragma once

// The fixture of the end-to-end tests that play: the client program against the loopback test
// server, taken from start-up through the nickname screen into play, with the server's log of
// the datagrams it received to tell what the program sent.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/datagram_log.h"
#include "tests/client/program_fixture.h"
#include "tests/server/server_process.h"

namespace ClientTest {

// How the fixture runs the test server, besides a test's own options.
struct ServerSettings {
    // Seconds, after which the server stops by itself should a test die without its teardown:
    // its whole life (longer than the fixture's longest test), and a time without any datagram
    // from a client.
    int lifetime = 120;
    int idle_exit = 20;
    // Whether it logs every datagram it receives, for log() to read.
    bool datagram_log = true;
};

class ProgramInPlay : public ClientProgram {
protected:
    using Log = std::vector<LoggedDatagram>;

    explicit ProgramInPlay(ServerSettings settings = {}) : settings_(settings) {}

    void TearDown() override {
        program_.reset();
        server_.reset();
    }

    // Starts the test server with the fixture's settings on top of the test's own options.
    void start_server(std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--lifetime", std::to_string(settings_.lifetime),
                                       "--idle-exit", std::to_string(settings_.idle_exit)});
        if (settings_.datagram_log) {
            options.insert(options.end(), {"--datagram-log", log_path().string()});
        }
        server_ = std::make_unique<TestServer::ServerProcess>(KORVANE_TEST_SERVER_PROGRAM, options);
        ASSERT_GT(server_->port(), 0) << "the server printed: " << server_->first_line();
    }

    // The program, told to join the server.
    void start_program(const PrivateDisplay& display) {
        program_ = start({"127.0.0.1:" + std::to_string(server_->port())}, display.name());
    }

    // From start-up to the join: the saved nickname "Tester", Enter on the nickname screen.
    void join_as_tester(const PrivateDisplay& display) {
        write_file(nick_path(), "Tester");
        start_program(display);
        wait_for_nick_screen(display, *program_);
        press(display, "Return");
    }

    // From start-up to play: the join, then, where the server logs datagrams, inputs arriving.
    void start_playing(const PrivateDisplay& display) {
        join_as_tester(display);
        if (!settings_.datagram_log) return;
        ASSERT_TRUE(wait_for_play()) << "no inputs; program output:\n" << output();
    }

    std::filesystem::path log_path() const { return dir_.path() / "datagrams.txt"; }
    Log log() const { return read_datagram_log(log_path()); }

    // Polls the server's log until the condition holds; false when it did not within the time.
    bool wait_for_log(const std::function<bool(const Log&)>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition(log())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return condition(log());
    }

    static std::size_t input_count(const Log& log) { return inputs_of(log).size(); }

    // Waits until the program sends inputs, that is, plays.
    bool wait_for_play(std::size_t inputs = 10) {
        return wait_for_log([&](const Log& l) { return input_count(l) >= inputs; });
    }

    // Polls screenshots until the condition holds for one; that screenshot, or none.
    std::optional<Screenshot> wait_for_screen(
        const PrivateDisplay& display, const std::function<bool(Screenshot&)>& condition,
        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            Screenshot shot = display.screenshot();
            if (condition(shot)) return shot;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    std::unique_ptr<TestServer::ServerProcess> server_;
    std::unique_ptr<ChildProcess> program_;

private:
    ServerSettings settings_;
};

}  // namespace ClientTest
