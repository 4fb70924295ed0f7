#include "client/net/udp_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// A bare UDP socket on 127.0.0.1 playing the server's end.
class LoopbackPeer {
public:
    LoopbackPeer() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        int size = 1 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~LoopbackPeer() { close(); }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }

    // Waits for the client's first datagram so the peer learns its address.
    Proto::Datagram receive() {
        std::vector<uint8_t> buf(70000);
        socklen_t len = sizeof client_;
        const ssize_t n =
            ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&client_), &len);
        buf.resize(n < 0 ? 0 : n);
        return buf;
    }
    void send(std::size_t size, uint8_t fill) {
        std::vector<uint8_t> bytes(size, fill);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&client_),
                 sizeof client_);
    }

private:
    int fd_ = -1;
    int port_ = 0;
    sockaddr_in client_{};
};

// The client speaks first, so the peer learns where to answer.
void introduce(Client::UdpTransport& transport, LoopbackPeer& peer) {
    const uint8_t hello[] = {1};
    transport.send(hello);
    peer.receive();
}

// Datagrams on loopback arrive at once, but give the kernel a moment anyway.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

TEST(UdpTransport, EmptyQueueDrainsToNothingAfterTheTimeout) {
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(transport.receive_all().empty());
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              Client::RECV_TIMEOUT - std::chrono::microseconds(100));
}

// The wait must not be rounded up to the kernel's timer ticks (4 ms at 250 Hz): the median over
// many drains shows the typical wait, which a single sample on a busy machine would not.
TEST(UdpTransport, EmptyDrainsTypicallyReturnWithinAFewMilliseconds) {
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port());
    std::vector<std::chrono::microseconds> took;
    for (int i = 0; i < 200; ++i) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(transport.receive_all().empty());
        took.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start));
        EXPECT_GE(took.back(), std::chrono::microseconds(900));
    }
    std::nth_element(took.begin(), took.begin() + took.size() / 2, took.end());
    EXPECT_LT(took[took.size() / 2], std::chrono::milliseconds(4));
}

// A datagram that arrives while the drain waits on an empty queue belongs to that drain. Whether
// the send lands inside the wait is up to the scheduler, so each trial checks what its timing
// shows, and a datagram not returned at once must come with the next drain. The wait lasts at
// least RECV_TIMEOUT from the drain's start; when the drain returned is no guide, since the test
// may be descheduled right after it.
TEST(UdpTransport, DatagramArrivingDuringTheWaitIsReturned) {
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port());
    introduce(transport, peer);

    using Clock = std::chrono::steady_clock;
    int inside_the_wait = 0;
    for (int trial = 0; trial < 50; ++trial) {
        std::atomic<Clock::time_point> sent_at{};
        std::thread sender([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            peer.send(5, uint8_t(trial));
            sent_at = Clock::now();
        });
        const auto started = Clock::now();
        auto drained = transport.receive_all();
        sender.join();
        const auto sent = sent_at.load();
        const auto wait_ends_at_the_earliest = started + Client::RECV_TIMEOUT;
        if (sent > started && sent + std::chrono::microseconds(100) < wait_ends_at_the_earliest) {
            ++inside_the_wait;
            ASSERT_EQ(drained.size(), 1u) << "trial " << trial;
        }
        if (drained.empty()) {
            settle();
            drained = transport.receive_all();
        }
        ASSERT_EQ(drained.size(), 1u) << "trial " << trial;
        EXPECT_EQ(drained[0], Proto::Datagram(5, uint8_t(trial)));
    }
    EXPECT_GT(inside_the_wait, 0);
}

// The wait restarts with every datagram: a drain ends once the queue has been empty for the whole
// timeout after its last datagram, not after its start. A stretched timeout leaves the scheduler
// room; a trial whose sends came too late to tell is run again.
TEST(UdpTransport, DrainWaitsTheTimeoutAfterItsLastDatagram) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    constexpr auto TIMEOUT = milliseconds(400);
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port(), TIMEOUT);
    introduce(transport, peer);

    int told = 0;
    for (int trial = 0; trial < 5 && told == 0; ++trial) {
        // The first datagram comes before the first deadline, the second after it but well within
        // the timeout of the first.
        Clock::time_point first_sent, second_sent;
        const auto start = Clock::now();
        std::thread sender([&] {
            std::this_thread::sleep_until(start + milliseconds(250));
            peer.send(3, 1);
            first_sent = Clock::now();
            std::this_thread::sleep_until(start + milliseconds(500));
            peer.send(3, 2);
            second_sent = Clock::now();
        });
        auto drained = transport.receive_all();
        sender.join();
        const bool timing_tells = first_sent < start + TIMEOUT - milliseconds(50) &&
                                  second_sent > start + TIMEOUT &&
                                  second_sent < first_sent + TIMEOUT - milliseconds(50);
        if (timing_tells) {
            ++told;
            ASSERT_EQ(drained.size(), 2u) << "trial " << trial;
            EXPECT_EQ(drained[0], Proto::Datagram(3, 1));
            EXPECT_EQ(drained[1], Proto::Datagram(3, 2));
        }
        settle();
        transport.receive_all();  // whatever a late trial left behind
    }
    EXPECT_GT(told, 0) << "no trial sent its datagrams in time";
}

// A timeout of a second or more waits its whole span: the wait's seconds are not dropped, and a
// datagram arriving after the first second still belongs to the drain.
TEST(UdpTransport, TimeoutsOfSecondsWaitTheirWholeSpan) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    constexpr auto TIMEOUT = milliseconds(1500);
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port(), TIMEOUT);
    introduce(transport, peer);

    auto start = Clock::now();
    EXPECT_TRUE(transport.receive_all().empty());
    EXPECT_GE(Clock::now() - start, TIMEOUT - milliseconds(1));

    start = Clock::now();
    std::thread sender([&] {
        std::this_thread::sleep_until(start + milliseconds(1200));
        peer.send(4, 7);
    });
    const auto drained = transport.receive_all();
    sender.join();
    ASSERT_EQ(drained.size(), 1u);
    EXPECT_EQ(drained[0], Proto::Datagram(4, 7));
}

TEST(UdpTransport, SendsOneDatagramAndDrainsInArrivalOrder) {
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port());
    const uint8_t hello[] = {4, 5, 6};
    transport.send(hello);
    EXPECT_EQ(peer.receive(), (Proto::Datagram{4, 5, 6}));

    peer.send(1, 0xAA);
    peer.send(0, 0);
    peer.send(Client::RECV_BUFFER_SIZE, 0xBB);
    settle();
    const auto drained = transport.receive_all();
    ASSERT_EQ(drained.size(), 3u);
    EXPECT_EQ(drained[0], Proto::Datagram(1, 0xAA));
    EXPECT_TRUE(drained[1].empty());
    EXPECT_EQ(drained[2], Proto::Datagram(Client::RECV_BUFFER_SIZE, 0xBB));

    // The returned strings own their bytes: a later receive leaves them alone.
    peer.send(1, 0xCC);
    settle();
    EXPECT_EQ(transport.receive_all().size(), 1u);
    EXPECT_EQ(drained[0], Proto::Datagram(1, 0xAA));
}

TEST(UdpTransport, OverlongDatagramIsLostAndEndsTheDrain) {
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port());
    introduce(transport, peer);

    peer.send(2, 0x11);
    peer.send(Client::RECV_BUFFER_SIZE + 1, 0x22);
    peer.send(3, 0x33);
    settle();
    const auto first = transport.receive_all();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], Proto::Datagram(2, 0x11));
    const auto second = transport.receive_all();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], Proto::Datagram(3, 0x33));
}

TEST(UdpTransport, RefusedPortNeitherFailsTheSendNorLosesEarlierDatagrams) {
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port());
    introduce(transport, peer);
    peer.send(4, 0x44);
    settle();
    peer.close();  // nobody listens any more: the kernel answers sends with a refusal

    const uint8_t hello[] = {1};
    transport.send(hello);
    settle();
    transport.send(hello);
    const auto drained = transport.receive_all();
    ASSERT_EQ(drained.size(), 1u);
    EXPECT_EQ(drained[0], Proto::Datagram(4, 0x44));
    EXPECT_TRUE(transport.receive_all().empty());
}

TEST(UdpTransport, UnresolvableHostFailsWithTheResolversReason) {
    try {
        Client::UdpTransport transport("no-such-host.invalid", 14553);
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-host.invalid"), std::string::npos);
    }
}

// The resolver itself refuses a negative port but would wrap one above 65535 onto another port;
// every port outside the 16-bit range fails alike, with the resolver's reason for -1.
TEST(UdpTransport, PortsOutsideSixteenBitsFailLikeANegativePort) {
    auto failure = [](int port) -> std::string {
        try {
            Client::UdpTransport transport("127.0.0.1", port);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "constructed";
    };
    const std::string negative = failure(-1);
    EXPECT_EQ(negative.rfind("cannot resolve 127.0.0.1: ", 0), 0u) << negative;
    for (int port : {-5, 65536, 70000, 2147483647}) EXPECT_EQ(failure(port), negative) << port;

    EXPECT_EQ(failure(65535), "constructed");  // UDP's connect needs nobody listening
}

TEST(UdpTransport, ClosedTransportDropsSendsAndDrainsNothing) {
    LoopbackPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port());
    transport.close();
    const uint8_t hello[] = {1};
    transport.send(hello);
    EXPECT_TRUE(transport.receive_all().empty());
}

}  // namespace
