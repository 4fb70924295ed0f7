#pragma once

#include <cstdint>

namespace TestServer {

// A peer's IPv4 address and UDP port, in host byte order.
struct Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;

    friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

}  // namespace TestServer
