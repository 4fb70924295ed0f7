/*
 * Turns a server text, from the first command-line argument or the KORVANE_SERVER environment
 * value, into a ServerAddress. server_address reads the environment, server_address_from picks the
 * source, parse_server_address splits host from port, and parse_port reads the port, with defaults
 * filling what is absent or unreadable.
 */
#include "client/net/server_address.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "client/constants.h"

namespace Client {

namespace {

constexpr std::string_view ASCII_WHITE_SPACE = " \t\n\v\f\r";

std::optional<int32_t> parse_port(std::string_view text) {
    const std::size_t first = text.find_first_not_of(ASCII_WHITE_SPACE);
    if (first == std::string_view::npos) return std::nullopt;
    // Trims both ends: " 80 " has first 1 and last 2, leaving "80".
    text = text.substr(first, text.find_last_not_of(ASCII_WHITE_SPACE) - first + 1);

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int64_t magnitude = 0;
    // Only digits reach here, so a failure means a value beyond 64 bits, which is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    // "-2147483648" passes: its magnitude fits in 64 bits and the negated value is exactly the
    // 32-bit minimum.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return int32_t(value);
}

}  // namespace

ServerAddress parse_server_address(std::string_view text) {
    // Splitting at the last colon, "a:b:99" gives host "a:b" and port 99; "host:" leaves an empty
    // port, which becomes DEFAULT_PORT.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return {std::string(text), DEFAULT_PORT};
    const std::string_view host = text.substr(0, colon);
    return {host.empty() ? std::string(DEFAULT_SERVER_HOST) : std::string(host),
            parse_port(text.substr(colon + 1)).value_or(DEFAULT_PORT)};
}

ServerAddress server_address_from(std::span<const std::string> arguments,
                                  const char* korvane_server) {
    if (!arguments.empty()) return parse_server_address(arguments.front());
    if (korvane_server != nullptr) return parse_server_address(korvane_server);
    return {DEFAULT_SERVER_HOST, DEFAULT_PORT};
}

ServerAddress server_address(std::span<const std::string> arguments) {
    return server_address_from(arguments, std::getenv("KORVANE_SERVER"));
}

}  // namespace Client
