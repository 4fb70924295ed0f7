#pragma once

// How snapshots leave the server when a test asks for a poor network: every k-th one lost, and
// pairs sent in swapped order (the first of a pair waits for the second and follows it).

#include <optional>
#include <vector>

#include "proto/transport.h"

namespace TestServer {

class LossyChannel {
public:
    LossyChannel(int drop_every, bool swap_pairs) : drop_every_(drop_every), swap_pairs_(swap_pairs) {}

    // The datagrams to send now for one more snapshot, in sending order.
    std::vector<Proto::Datagram> pass(Proto::Datagram snapshot);
    // Whatever waits for its partner; sent when the round ends, so no snapshot of the old round
    // follows the new round's welcome.
    std::vector<Proto::Datagram> flush();

private:
    int drop_every_;
    bool swap_pairs_;
    long count_ = 0;
    std::optional<Proto::Datagram> held_;
};

}  // namespace TestServer
