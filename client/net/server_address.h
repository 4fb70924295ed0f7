#pragma once

// Which game server the client talks to.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#ifndef DEFAULT_SERVER_HOST
#error "DEFAULT_SERVER_HOST, the default server's host name, is set by client/CMakeLists.txt"
#endif

namespace Client {

struct ServerAddress {
    std::string host;
    // Handed on unchanged, even negative or above 65535: the transport refuses those when it
    // resolves the address, and the program ends with that error.
    int32_t port = 0;

    bool operator==(const ServerAddress&) const = default;
};

// "host" or "host:port", split at the last colon (no brackets: an IPv6 literal does not work).
// An empty host part means DEFAULT_SERVER_HOST; a missing port, or one that is not a decimal
// 32-bit integer (white space around it and a sign allowed), means DEFAULT_PORT.
ServerAddress parse_server_address(std::string_view text);

// The address from the first command-line argument when there is one, else from KORVANE_SERVER
// when it is set (even empty), else DEFAULT_SERVER_HOST and DEFAULT_PORT.
ServerAddress server_address_from(std::span<const std::string> arguments,
                                  const char* korvane_server);

// server_address_from with the process's KORVANE_SERVER. `arguments` leaves out the program's
// own name.
ServerAddress server_address(std::span<const std::string> arguments);

}  // namespace Client
