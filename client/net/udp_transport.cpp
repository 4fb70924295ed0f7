#include "client/net/udp_transport.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace Client {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& reason) {
    throw std::runtime_error(what + ": " + reason);
}

}  // namespace

UdpTransport::UdpTransport(const std::string& host, int port,
                           std::chrono::nanoseconds receive_timeout)
    : receive_timeout_(receive_timeout) {
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket_ < 0) fail("cannot create a UDP socket", std::strerror(errno));

    try {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port);
        // The resolver refuses a negative port but wraps one above 65535 (70000 becomes 4464):
        // both are refused here alike, with the resolver's own reason.
        const int rc = port < 0 || port > 65535
                           ? EAI_SERVICE
                           : ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        if (rc != 0) {
            const std::string reason = rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc);
            fail("cannot resolve " + host, reason);
        }
        // Only the first address is tried: the server is one host.
        const int connected = ::connect(socket_, found->ai_addr, found->ai_addrlen);
        const int connect_errno = errno;
        ::freeaddrinfo(found);
        if (connected != 0)
            fail("cannot connect to " + host + ":" + service, std::strerror(connect_errno));
    } catch (...) {
        ::close(socket_);
        socket_ = -1;
        throw;
    }
    buffer_.resize(RECV_BUFFER_SIZE);
}

UdpTransport::~UdpTransport() { close(); }

void UdpTransport::close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

void UdpTransport::send(std::span<const uint8_t> bytes) {
    if (socket_ < 0) return;
    // A lost datagram is the protocol's normal weather: the result is deliberately ignored.
    (void)::send(socket_, bytes.data(), bytes.size(), 0);
}

std::vector<Proto::Datagram> UdpTransport::receive_all() {
    using Clock = std::chrono::steady_clock;
    std::vector<Proto::Datagram> received;
    if (socket_ < 0) return received;
    // The queue must stay empty for the timeout after the start or after the last datagram.
    auto deadline = Clock::now() + receive_timeout_;
    for (;;) {
        // MSG_TRUNC makes the kernel report the datagram's real length, so an over-long one is
        // recognised; it is consumed and lost, and it ends this drain like any receive failure.
        const ssize_t n = ::recv(socket_, buffer_.data(), buffer_.size(), MSG_TRUNC | MSG_DONTWAIT);
        if (n >= 0) {
            if (static_cast<std::size_t>(n) > buffer_.size()) break;
            received.emplace_back(buffer_.begin(), buffer_.begin() + n);
            deadline = Clock::now() + receive_timeout_;
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;

        // Nothing queued: wait for the rest of the time. A wake-up without a datagram (a signal,
        // or a datagram the kernel dropped after announcing it) waits again for what is left.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        const auto whole_seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec timeout{static_cast<time_t>(whole_seconds.count()),
                               static_cast<long>((left - whole_seconds).count())};
        pollfd watched{socket_, POLLIN, 0};
        const int ready = ::ppoll(&watched, 1, &timeout, nullptr);
        if (ready == 0) break;
        if (ready < 0 && errno != EINTR) break;
    }
    return received;
}

}  // namespace Client
