#pragma once

#include <cstdint>

namespace Sim {

// Fixed capacities of a car; also what a new car starts with.
inline constexpr int32_t MAX_ROCKETS = 20;   // rockets a car can hold
inline constexpr double MAX_HEALTH = 500.0;  // full health
inline constexpr int32_t MAX_MINES = 5;      // mines a car can hold
inline constexpr int32_t MAX_NITRO = 3;      // nitro charges a car can hold

}  // namespace Sim
