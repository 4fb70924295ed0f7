/*
 * Tests server address parsing and where the address text is taken from. parse_server_address
 * splits at the last colon. The port must be a whole decimal int, with an optional plus or minus
 * sign and whitespace only around it; otherwise DEFAULT_PORT is used. A colon with nothing before
 * it gives DEFAULT_SERVER_HOST, but text with no colon is kept as the host even when empty.
 * server_address_from prefers the first argument, then the environment text, then the defaults.
 */
#include "client/net/server_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/constants.h"

namespace Client {
namespace {

struct AddressCase {
    const char* text;
    ServerAddress expected;
};

TEST(ServerAddress, ParsesHostAndPortText) {
    const std::string fallback = DEFAULT_SERVER_HOST;
    const AddressCase cases[] = {
        {"arena.example", {"arena.example", DEFAULT_PORT}},
        {"", {"", DEFAULT_PORT}},
        {"arena.example:0", {"arena.example", 0}},
        {"arena.example:4000", {"arena.example", 4000}},
        {"arena.example:65535", {"arena.example", 65535}},
        {"arena.example:", {"arena.example", DEFAULT_PORT}},
        {":4000", {fallback, 4000}},
        {":", {fallback, DEFAULT_PORT}},
        {"one:two:4000", {"one:two", 4000}},
        {"::1", {":", 1}},
        {"[::1]:4000", {"[::1]", 4000}},
        {"arena.example:http", {"arena.example", DEFAULT_PORT}},
        {"arena.example:40a0", {"arena.example", DEFAULT_PORT}},
        {"arena.example:0x10", {"arena.example", DEFAULT_PORT}},
        {"arena.example:  4000 ", {"arena.example", 4000}},
        {"arena.example:\t4000\n", {"arena.example", 4000}},
        {"arena.example:   ", {"arena.example", DEFAULT_PORT}},
        {"arena.example:40 00", {"arena.example", DEFAULT_PORT}},
        {"arena.example:+4000", {"arena.example", 4000}},
        {"arena.example:+", {"arena.example", DEFAULT_PORT}},
        {"arena.example:+-4000", {"arena.example", DEFAULT_PORT}},
        {"arena.example:+ 4000", {"arena.example", DEFAULT_PORT}},
        {"arena.example:-5", {"arena.example", -5}},
        {"arena.example:-0", {"arena.example", 0}},
        {"arena.example:70000", {"arena.example", 70000}},
        {"arena.example:2147483647", {"arena.example", 2147483647}},
        {"arena.example:2147483648", {"arena.example", DEFAULT_PORT}},
        {"arena.example:-2147483648", {"arena.example", -2147483647 - 1}},
        {"arena.example:-2147483649", {"arena.example", DEFAULT_PORT}},
        {"arena.example:99999999999999999999999", {"arena.example", DEFAULT_PORT}},
        {"arena.example:0004000", {"arena.example", 4000}},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(parse_server_address(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(ServerAddress, ArgumentBeatsEnvironmentWhichBeatsTheDefault) {
    const std::vector<std::string> none;
    // Only the first argument is read; the second is ignored.
    const std::vector<std::string> given{"given.example:5000", "ignored.example:6000"};
    const std::vector<std::string> empty_argument{""};

    // The default port is written as 14553 here, while the next test expects DEFAULT_PORT for the
    // same case.
    EXPECT_EQ(server_address_from(none, nullptr), (ServerAddress{DEFAULT_SERVER_HOST, 14553}));
    EXPECT_EQ(server_address_from(none, "env.example:7000"), (ServerAddress{"env.example", 7000}));
    // Set but empty still counts as given: the host is the empty text, not the default.
    EXPECT_EQ(server_address_from(none, ""), (ServerAddress{"", DEFAULT_PORT}));
    EXPECT_EQ(server_address_from(given, "env.example:7000"),
              (ServerAddress{"given.example", 5000}));
    // An empty first argument still wins over a set environment variable.
    EXPECT_EQ(server_address_from(empty_argument, "env.example:7000"),
              (ServerAddress{"", DEFAULT_PORT}));
}

TEST(ServerAddress, ReadsKorvaneServerFromTheEnvironment) {
    const std::vector<std::string> none;
    // setenv changes the whole test process's environment, so the variable is removed again before
    // the test ends.
    setenv("KORVANE_SERVER", "env.example:7001", 1);
    EXPECT_EQ(server_address(none), (ServerAddress{"env.example", 7001}));
    unsetenv("KORVANE_SERVER");
    EXPECT_EQ(server_address(none), (ServerAddress{DEFAULT_SERVER_HOST, DEFAULT_PORT}));
}

}  // namespace
}  // namespace Client
