#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Proto {

using Datagram = std::vector<uint8_t>;

// Moves whole datagrams to and from the one server; knows nothing of their contents.
class Transport {
public:
    virtual ~Transport() = default;

    // Sends one datagram. A failure loses the datagram and is never reported.
    virtual void send(std::span<const uint8_t> bytes) = 0;

    // Every datagram that can be received now, in arrival order; possibly none.
    virtual std::vector<Datagram> receive_all() = 0;
};

}  // namespace Proto
