/*
 * count_ also counts dropped snapshots, so with drop_every 3 the third, sixth and so on are lost.
 * With swapping on, a kept snapshot is held until the next kept one arrives, even across drops,
 * and the newer one leaves first.
 */
#include "tests/server/lossy_channel.h"

namespace TestServer {

std::vector<Proto::Datagram> LossyChannel::pass(Proto::Datagram snapshot) {
    ++count_;
    if (drop_every_ > 0 && count_ % drop_every_ == 0) return {};
    if (!swap_pairs_) return {std::move(snapshot)};
    if (!held_) {
        held_ = std::move(snapshot);
        return {};
    }
    std::vector<Proto::Datagram> out{std::move(snapshot), std::move(*held_)};
    held_.reset();
    return out;
}

std::vector<Proto::Datagram> LossyChannel::flush() {
    std::vector<Proto::Datagram> out;
    if (held_) out.push_back(std::move(*held_));
    held_.reset();
    return out;
}

}  // namespace TestServer
