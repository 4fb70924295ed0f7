#pragma once

// The server's UDP socket, bound to 127.0.0.1 only: the test server is never reachable from
// another machine.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tests/server/endpoint.h"

namespace TestServer {

class UdpSocket {
public:
    struct Received {
        Endpoint from;
        std::vector<uint8_t> bytes;
    };

    // Binds 127.0.0.1:`port` (0: a free port the system picks). Throws std::runtime_error with
    // the system's reason.
    explicit UdpSocket(int port);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    int port() const { return port_; }
    // Waits until a datagram is queued or `timeout` passed (or a signal came).
    void wait(std::chrono::milliseconds timeout) const;
    // A queued datagram, without waiting; none when the queue is empty.
    std::optional<Received> receive();
    // Failures lose the datagram, as they would on a network.
    void send(const Endpoint& to, std::span<const uint8_t> bytes);

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<uint8_t> buffer_;
};

}  // namespace TestServer
