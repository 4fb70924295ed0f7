#include "client/net/udp_transport.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace Client {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& reason) {
    throw std::runtime_error(what + ": " + reason);
}

}  // namespace

UdpTransport::UdpTransport(const std::string& host, int port) {
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket_ < 0) fail("cannot create a UDP socket", std::strerror(errno));

    try {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port);
        const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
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

        timeval timeout{};
        timeout.tv_sec = 0;
        timeout.tv_usec = RECV_TIMEOUT_NS / 1000;
        if (::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
            fail("cannot set the receive time-out", std::strerror(errno));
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
    std::vector<Proto::Datagram> received;
    if (socket_ < 0) return received;
    for (;;) {
        // MSG_TRUNC makes the kernel report the datagram's real length, so an over-long one is
        // recognised; it is consumed and lost, and it ends this drain like any receive failure.
        const ssize_t n = ::recv(socket_, buffer_.data(), buffer_.size(), MSG_TRUNC);
        if (n < 0 || static_cast<std::size_t>(n) > buffer_.size()) break;
        received.emplace_back(buffer_.begin(), buffer_.begin() + n);
    }
    return received;
}

}  // namespace Client
