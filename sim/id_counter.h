#pragma once

#include <cstdint>

namespace Sim {

// Counters and scores wrap instead of overflowing, so a value a server snapshot left at the top of
// the range cannot make the step undefined.
inline int32_t plus_one_wrapping(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) + 1u);
}

// Hands out the counter's id and advances it by one.
inline int32_t take_next_id(int32_t& counter) {
    const int32_t id = counter;
    counter = plus_one_wrapping(counter);
    return id;
}

}  // namespace Sim
