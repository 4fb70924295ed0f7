#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "proto/transport.h"

namespace Client {

// Size of the one receive buffer: a longer datagram is lost whole.
inline constexpr std::size_t RECV_BUFFER_SIZE = 16384;

// How long a drain waits for the next datagram: it ends once the queue stays empty this long. The
// wait is a poll with a nanosecond time-out, not a socket read time-out: the kernel rounds those
// up to whole timer ticks (4 ms and more at 250 Hz), which would cost every frame several times
// the intended wait.
inline constexpr std::chrono::nanoseconds RECV_TIMEOUT{1'000'000};

// An IPv4 UDP socket connected to the server. Being connected, it only ever delivers the server's
// datagrams. Sends block until the kernel has taken the datagram; receives never block, and the
// drain does its waiting in poll.
class UdpTransport final : public Proto::Transport {
public:
    // Throws std::runtime_error carrying the operating system's reason when the socket cannot be
    // made, the host does not resolve for IPv4, the port is outside 0 to 65535 (refused as the
    // resolver refuses a negative one, "cannot resolve <host>: ..."), or the connect fails.
    //
    // `receive_timeout` is RECV_TIMEOUT in the game; tests of the drain's timing stretch it.
    UdpTransport(const std::string& host, int port,
                 std::chrono::nanoseconds receive_timeout = RECV_TIMEOUT);
    ~UdpTransport() override;

    UdpTransport(const UdpTransport&) = delete;
    UdpTransport& operator=(const UdpTransport&) = delete;

    void send(std::span<const uint8_t> bytes) override;
    std::vector<Proto::Datagram> receive_all() override;

    // Closes the socket; the transport is dead afterwards (sends are dropped, drains are empty).
    void close();

private:
    int socket_ = -1;
    std::chrono::nanoseconds receive_timeout_;
    std::vector<uint8_t> buffer_;
};

}  // namespace Client
