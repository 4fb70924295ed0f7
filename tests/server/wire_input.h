#pragma once

// The client's input datagram as the server reads it: the values it carries are the quantised
// ones, so the server steps with exactly what the wire allows and nothing finer.

#include <cstdint>
#include <optional>
#include <span>

#include "sim/types.h"

namespace TestServer {

struct WireInput {
    uint32_t seq = 0;  // compared as an unsigned number, like the client's own counter
    uint32_t ack = 0;  // the newest snapshot id the client had recorded
    Sim::Input controls;  // car_id left 0: the server knows whose car it is
};

// Tag 1 and exactly 13 more bytes, else none. Throttle and steer are hundredths clamped to
// -1..1; the aim is a 16-bit fraction of a turn, decoded to [0, 2π). Unused button bits are
// ignored.
std::optional<WireInput> decode_input(std::span<const uint8_t> datagram);

// The angle of a 16-bit fraction of a turn, computed as the snapshot decoder computes turrets
// and headings.
double turn_angle(uint16_t raw);

}  // namespace TestServer
