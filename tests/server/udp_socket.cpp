/*
 * Wraps one non-blocking IPv4 datagram socket. The constructor creates and binds it and reads back
 * the bound port. wait() blocks in poll until data is queued, receive() takes one datagram at a
 * time into a reused buffer, and send() sends without reporting failures.
 */
#include "tests/server/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace TestServer {

namespace {

// Bigger than any datagram: a longer one is cut, and the server ignores what it cannot read.
constexpr std::size_t BUFFER_SIZE = 65536;

std::runtime_error system_error(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

UdpSocket::UdpSocket(int port) : buffer_(BUFFER_SIZE) {
    // Non-blocking lets receive() return at once on an empty queue; close-on-exec keeps spawned
    // children from inheriting the socket.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw system_error("socket");
    // 1 MiB buffers are requested, but the setsockopt results are ignored, so the system's own
    // limits may apply.
    const int size = 1 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // The error text is built before close(), which could overwrite errno.
        const auto error = system_error("bind 127.0.0.1:" + std::to_string(port));
        ::close(fd_);
        throw error;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // getsockname reports the port the system chose when 0 was asked for.
    port_ = ntohs(addr.sin_port);
}

UdpSocket::~UdpSocket() {
    if (fd_ >= 0) ::close(fd_);
}

void UdpSocket::wait(std::chrono::milliseconds timeout) const {
    // A negative timeout becomes 0, a plain check. The poll result is ignored, so callers still
    // learn of data only through receive().
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, timeout.count())));
}

std::optional<UdpSocket::Received> UdpSocket::receive() {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buffer_.data(), buffer_.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &len);
    // An empty queue and every reported error alike mean "nothing now"; the loop comes back.
    if (n < 0) return std::nullopt;
    Received r;
    // The endpoint holds address and port in host byte order.
    r.from = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    // Only the n bytes received are copied, and the buffer is kept for the next call.
    r.bytes.assign(buffer_.begin(), buffer_.begin() + n);
    return r;
}

// The result of sendto is ignored.
void UdpSocket::send(const Endpoint& to, std::span<const uint8_t> bytes) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(to.address);
    addr.sin_port = htons(to.port);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

}  // namespace TestServer
