#pragma once

#include <cstdint>

// Integer hashes that give landings and collisions a spin that looks random but that the server
// and every replay of the prediction reproduce exactly. All multiplications wrap at 32 bits, so
// they are done in uint32_t; a wider or signed type changes the results.

namespace Sim {

// Multipliers of the landing hash (car id, tick).
inline constexpr uint32_t LANDING_HASH_ID = 40503u;
inline constexpr uint32_t LANDING_HASH_TICK = 506952113u;

// Multipliers of the collision hash (tick, earlier car id, later car id).
inline constexpr uint32_t COLLISION_HASH_TICK = 73856093u;
inline constexpr uint32_t COLLISION_HASH_FIRST = 19349663u;
inline constexpr uint32_t COLLISION_HASH_SECOND = 83492791u;

// Keeps the hashes non-negative as a signed 32-bit number.
inline constexpr uint32_t HASH_MASK = 0x7FFFFFFFu;

// tick_bits: the low 32 bits of the state's tick before the step's increment.
inline uint32_t landing_hash(int32_t car_id, uint32_t tick_bits) {
    return ((static_cast<uint32_t>(car_id) * LANDING_HASH_ID) ^ (tick_bits * LANDING_HASH_TICK)) &
           HASH_MASK;
}

inline uint32_t collision_hash(uint32_t tick_bits, int32_t first_id, int32_t second_id) {
    return ((tick_bits * COLLISION_HASH_TICK) ^
            (static_cast<uint32_t>(first_id) * COLLISION_HASH_FIRST) ^
            (static_cast<uint32_t>(second_id) * COLLISION_HASH_SECOND)) &
           HASH_MASK;
}

// Maps a hash onto [-1, 1] in steps of 0.001.
inline double hash_to_unit(uint32_t hash) {
    return static_cast<double>(hash % 2001u) / 1000.0 + (-1.0);
}

}  // namespace Sim
