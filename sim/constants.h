#pragma once

namespace Sim {

// Length of one simulation tick in seconds: the double nearest to 1/30. The server steps with the
// same value; any other tick length makes the prediction drift.
inline constexpr double TICK_DT = 1.0 / 30.0;

// Squared lengths and distances below this count as zero in the step's geometry.
inline constexpr double GEOM_EPSILON = 1e-9;

// u: a car no higher than this above the ground can drive, steer and start a boost.
inline constexpr double GROUND_TOLERANCE = 1.0;

// u/s: below this speed a car does not turn, whatever the steer.
inline constexpr double STEER_MIN_SPEED = 0.001;

// u: a respawning car is placed this far from its base centre toward the arena centre.
inline constexpr double SPAWN_DISTANCE = 220.0;

}  // namespace Sim
