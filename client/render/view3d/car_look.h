#pragma once

// What the 3-D view shows of a car in one frame, and where: the pure decisions of the car pass.
// No raylib calls.

#include <raylib.h>

#include "sim/config.h"
#include "sim/entities.h"

namespace Client {

// units: a fallen car sinks FALL_SINK × t² below the ground t seconds after its fall.
inline constexpr double FALL_SINK = 350;
// degrees/s: tumble of a fallen car about the car's side axis (nose over tail) and its long axis.
inline constexpr double TUMBLE_RATE_Z = -220;
inline constexpr double TUMBLE_RATE_X = 80;
// units above the turret's top, and scale, of the gem over a flag carrier.
inline constexpr double CARRIED_GEM_LIFT = 30;
inline constexpr double CARRIED_GEM_SCALE = 0.8;
// Gem animation, shared by standing flags: bob amplitude (units) and rate (rad/s), spin
// (degrees/s) and alpha.
inline constexpr double GEM_BOB = 5;
inline constexpr double BOB_RATE = 2.2;
inline constexpr double GEM_SPIN = 45;
inline constexpr unsigned char GEM_ALPHA = 150;

// units: wheel radius and axle height; the running gear of either side at ±TRACK_HALF_WIDTH.
inline constexpr double WHEEL_RADIUS = 12.0;
inline constexpr double TRACK_HALF_WIDTH = 23.5;
// units: tops of the body and of the turret above the car's origin on the ground.
inline constexpr double BODY_TOP = 31.0;
inline constexpr double TURRET_TOP = 47.0;
// units: height of the point a fallen car tumbles about.
inline constexpr double TUMBLE_PIVOT = 23.5;
inline constexpr Color RUNNING_GEAR_COLOR{40, 40, 46, 255};
inline constexpr Color BARREL_COLOR{96, 98, 108, 255};
inline constexpr Color OUTLINE_COLOR{12, 12, 15, 255};

enum class CarLook {
    Hidden,   // wrecked, sunk out of sight, or a protected car's blink
    Sinking,  // fallen off the arena: tumbles down, without suspension
    InPlay,   // drawn on its suspension
};

// How the car shows at raylib time `time`. A wrecked car is gone from its first frame out of
// play; a fallen one sinks until fall_respawn_delay is left of its wait; a protected car is
// hidden during odd tenths of a second.
CarLook car_look(const Sim::Car& car, const Sim::Config& config, double time);

// Where a sinking car is: `drop` (negative) below its origin on the ground and turned by the two
// tumble angles (degrees), `seconds` after its fall (at most fall_duration).
struct FallenPose {
    double seconds = 0;
    double drop = 0;
    double tumble_z = 0;
    double tumble_x = 0;
};
FallenPose fallen_pose(const Sim::Car& car, const Sim::Config& config);

// The bob of a floating gem at raylib time t (units, added to its height) and its spin (degrees).
double gem_bob(double time);
double gem_spin(double time);

}  // namespace Client
