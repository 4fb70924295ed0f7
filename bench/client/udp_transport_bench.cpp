// The receive wait of one frame: a drain of the UDP transport while the server has sent nothing,
// on a socket connected to a silent peer on 127.0.0.1. Every frame of play ends its network work
// with such a wait, so "median_us" is what it costs a frame and "frame_share" its part of a 60 Hz
// frame (16.7 ms). The median is taken over the single drains: the kernel's timer rounding shows
// in the typical drain, not in the mean of a few slow ones.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "client/net/udp_transport.h"

namespace {

constexpr double kFrameMicros = 1e6 / 60.0;

// A bound UDP socket that never answers.
class SilentPeer {
public:
    SilentPeer() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentPeer() { ::close(fd_); }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

void BM_EmptyDrain(benchmark::State& state) {
    SilentPeer peer;
    Client::UdpTransport transport("127.0.0.1", peer.port());
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto drained = transport.receive_all();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(drained);
        if (!drained.empty()) state.SkipWithError("the silent peer's socket delivered a datagram");
        micros.push_back(took.count());
    }
    if (micros.empty()) return;
    auto middle = micros.begin() + micros.size() / 2;
    std::nth_element(micros.begin(), middle, micros.end());
    state.counters["median_us"] = *middle;
    state.counters["frame_share"] = *middle / kFrameMicros;
}
BENCHMARK(BM_EmptyDrain)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
