#pragma once

namespace Sim {

// Length of one simulation tick in seconds: the double nearest to 1/30. The server steps with the
// same value; any other tick length makes the prediction drift.
inline constexpr double TICK_DT = 1.0 / 30.0;
// A full turn in radians, exactly as the wire's 16-bit angle fractions and the aim wrap use it.
inline constexpr double TWO_PI = 6.283185307179586;

// Squared lengths and distances below this count as zero in the step's geometry.
inline constexpr double GEOM_EPSILON = 1e-9;

// u: a car no higher than this above the ground can drive, steer and start a boost.
inline constexpr double GROUND_TOLERANCE = 1.0;

// u/s: below this speed a car does not turn, whatever the steer.
inline constexpr double STEER_MIN_SPEED = 0.001;

// u: a respawning car is placed this far from its base centre toward the arena centre.
inline constexpr double SPAWN_DISTANCE = 220.0;

// u: a car within this height above the ground is snapped onto it; above it the car is airborne
// and falls. Large enough that driving down a ramp keeps the wheels on the surface.
inline constexpr double GROUND_SNAP = 12.0;

// u: a ramp whose surface stands more than this above a car's height is a solid block for it,
// so a car can only drive onto a ramp where the surface is low.
inline constexpr double RAMP_SIDE_DEPTH = 24.0;

// u/s: a landing faster downward than this sets the car spinning.
inline constexpr double LANDING_SPIN_THRESHOLD = -150.0;
// u/s: landing speed beyond the spin threshold at which the spin reaches its maximum.
inline constexpr double LANDING_SPIN_RANGE = 600.0;
// rad/s: largest yaw-rate change of a landing; its sign and size come from the landing hash.
inline constexpr double LANDING_SPIN_MAX = 4.5;

// u/s: a landing faster downward than this hurts an unprotected car.
inline constexpr double LANDING_DAMAGE_THRESHOLD = -400.0;
// u/s: landing speed beyond the damage threshold at which the damage reaches its maximum.
inline constexpr double LANDING_DAMAGE_RANGE = 400.0;
// health: most damage one landing deals.
inline constexpr double LANDING_DAMAGE_MAX = 100.0;

// Two cars whose facings toward each other both exceed this cosine (60 degrees) meet head-on and
// both take damage; otherwise one rams the other.
inline constexpr double HEAD_ON_COS = 0.5;

// Push-apart passes over all car pairs after the impulses. Fixed: the server runs the same count,
// and any other number leaves different overlaps behind.
inline constexpr int SEPARATION_PASSES = 3;

}  // namespace Sim
