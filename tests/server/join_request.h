#pragma once

// The client's join datagram as the server reads it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace TestServer {

// The nickname of a join datagram (tag 0, then a JSON object with a "nick" string); none when the
// datagram is anything else or its text is not such an object.
std::optional<std::string> read_join_nick(std::span<const uint8_t> datagram);

}  // namespace TestServer
