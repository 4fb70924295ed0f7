#pragma once

// The chassis animation of the 3-D cars: springs for pitch, roll and heave driven by the car's
// acceleration, turning and impacts; the tilt that lays the chassis on a ramp's slope or noses it
// through a jump; the kick of a hard landing. The step is Renderer3D::update_suspension; the
// pieces below are its pure arithmetic. No raylib calls.

#include "client/render/view3d/camera_motion.h"
#include "sim/game_state.h"
#include "sim/types.h"

namespace Client {

// 1/s²: pull of the pitch and roll springs toward their targets.
inline constexpr double SPRING_STIFFNESS = 55;
// 1/s: damping of the pitch and roll springs.
inline constexpr double SPRING_DAMPING = 7;
// s: time constant of the smoothed yaw rate.
inline constexpr double YAW_RATE_SMOOTHING = 0.09;
// degrees per u/s²: pitch target per unit of forward acceleration.
inline constexpr double PITCH_PER_ACCEL = 0.03;
// degrees: largest pitch target either way.
inline constexpr double PITCH_LIMIT = 12;
// degrees per (u/s × rad/s): roll target per unit of speed times yaw rate (leans out of a turn).
inline constexpr double ROLL_PER_TURN = -0.012;
// degrees: largest roll target either way.
inline constexpr double ROLL_LIMIT = 14;
// heave velocity lost per u/s of impact speed.
inline constexpr double HEAVE_PER_IMPACT = 0.05;
// 1/s², 1/s: the heave spring.
inline constexpr double HEAVE_STIFFNESS = 90;
inline constexpr double HEAVE_DAMPING = 8;
// units: the body never heaves farther than this up or down.
inline constexpr double HEAVE_LIMIT = 8;
// s: time constant of the chassis tilt toward the ground slope.
inline constexpr double TILT_SMOOTHING = 0.2;
// degrees/s: fastest change of the chassis pitch in the air.
inline constexpr double FLIGHT_TILT_RATE = 55;
// Landings falling faster than HARD_LANDING_VZ kick the body, growing to full strength over
// HARD_LANDING_RANGE beyond it: the thresholds of the camera's landing shake.
// degrees/s, degrees/s, units/s: velocity kicks of a full-strength landing.
inline constexpr double LANDING_KICK_PITCH = 60;
inline constexpr double LANDING_KICK_ROLL = 45;
inline constexpr double LANDING_KICK_HEAVE = 6;

// A heading change brought into [-pi, pi]: the short way round, so that a heading that wraps from
// just below pi to just above -pi counts as a small turn.
double heading_change(double from, double to);

// Landing strength 0..1 of a landing at vertical speed vz: 0 at HARD_LANDING_VZ or slower, 1 at
// HARD_LANDING_VZ - HARD_LANDING_RANGE (-750) or faster.
double landing_strength(double vz);

// The slope (rise per unit along x, rise per unit along y) of the ground at p: that of the ramp
// with the highest surface there (edges included; a later ramp wins only when strictly higher;
// a surface of 0 still counts), or (0, 0) off every ramp.
Sim::Vec2 ground_slope(const Sim::Map& map, Sim::Vec2 p);

// The chassis pitch (nose up positive) and roll, in degrees, that lie flat on `slope` for a car
// heading `heading` radians.
struct TiltTargets {
    double pitch = 0;
    double roll = 0;
};
TiltTargets slope_tilt(Sim::Vec2 slope, double heading);

// The pitch the chassis aims for in flight, as a multiple of the pitch it had at take-off: the
// take-off pitch while still rising (vz above takeoff_vz), level when falling at a third of the
// take-off speed, -1.25 times it when falling at twice the take-off speed or faster.
double flight_tilt_factor(double vz, double takeoff_vz);

}  // namespace Client
