#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "proto/transport.h"

namespace Client {

// Size of the one receive buffer: a longer datagram is lost whole.
inline constexpr std::size_t RECV_BUFFER_SIZE = 16384;

// Read time-out of the socket, in nanoseconds: a drain ends once the queue stays empty this long.
inline constexpr long RECV_TIMEOUT_NS = 1'000'000;

// An IPv4 UDP socket connected to the server. Being connected, it only ever delivers the server's
// datagrams.
class UdpTransport final : public Proto::Transport {
public:
    // Throws std::runtime_error carrying the operating system's reason when the socket cannot be
    // made, the host does not resolve for IPv4, or the connect fails.
    UdpTransport(const std::string& host, int port);
    ~UdpTransport() override;

    UdpTransport(const UdpTransport&) = delete;
    UdpTransport& operator=(const UdpTransport&) = delete;

    void send(std::span<const uint8_t> bytes) override;
    std::vector<Proto::Datagram> receive_all() override;

    // Closes the socket; the transport is dead afterwards (sends are dropped, drains are empty).
    void close();

private:
    int socket_ = -1;
    std::vector<uint8_t> buffer_;
};

}  // namespace Client
