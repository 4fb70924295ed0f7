/*
 * Animates a car's chassis per drawn frame. Springs turn the change in forward speed into pitch,
 * smoothed yaw rate times speed into roll, and impacts into heave. A separate tilt follows the
 * slope of the highest ramp under the car on the ground and a curve of vertical speed in flight.
 * Taking off records the vertical speed and pitch at that moment, and a hard landing kicks all
 * three springs. All state lives in the caller's Suspension.
 */
#include "client/render/view3d/suspension.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/render/effects_random.h"
#include "client/render/map_style.h"
#include "client/render/view3d/renderer3d.h"
#include "sim/constants.h"
#include "sim/geometry.h"

namespace Client {

namespace {

constexpr double HALF_TURN = std::numbers::pi;
using Sim::TWO_PI;

// A height above the ground by more than this is flight.
constexpr double AIRBORNE_MARGIN = 1;

double clamp(double v, double lo, double hi) { return std::clamp(v, lo, hi); }

}  // namespace

// Wraps into [−π, π]. For example, 3.0 to −3.0 gives −6.0, then +2π ≈ 0.283, the short way round.
double heading_change(double from, double to) {
    double dh = to - from;
    // Headings are small angles in practice; a change so large that stepping by 2π would take
    // ages (or never end, beyond 2^53) is reduced in one go instead.
    if (std::fabs(dh) > 1e6) dh = std::remainder(dh, TWO_PI);
    while (dh > HALF_TURN) dh -= TWO_PI;
    while (dh < -HALF_TURN) dh += TWO_PI;
    return dh;
}

// Zero at HARD_LANDING_VZ or above, rising linearly to 1 once vz is HARD_LANDING_RANGE lower
// still.
double landing_strength(double vz) {
    return clamp((HARD_LANDING_VZ - vz) / HARD_LANDING_RANGE, 0, 1);
}

// The highest ramp surface at p wins; on equal heights the first ramp in map order stays, because
// the test is strict. The slope is rise over run along the ramp's axis, negated for a descending
// ramp. For example, height 20 over width 100 along x gives (0.2, 0).
Sim::Vec2 ground_slope(const Sim::Map& map, Sim::Vec2 p) {
    const Sim::Ramp* best = nullptr;
    double best_height = 0;
    for (const Sim::Ramp& ramp : map.ramps) {
        if (!Sim::contains(ramp.rect, p)) continue;
        const double surface = Sim::ramp_surface(ramp, p);
        if (best == nullptr || surface > best_height) {
            best = &ramp;
            best_height = surface;
        }
    }
    if (best == nullptr) return {0, 0};
    Sim::Vec2 slope = best->axis_x ? Sim::Vec2{best->height / best->rect.w, 0}
                                   : Sim::Vec2{0, best->height / best->rect.h};
    if (!best->ascending) slope = {-slope.x, -slope.y};
    return slope;
}

// Pitch comes from the slope along the heading and roll from the slope across it. At heading 0
// with slope (0.2, 0), pitch = atan 0.2 ≈ 11.3° and roll = 0.
TiltTargets slope_tilt(Sim::Vec2 slope, double heading) {
    const double c = std::cos(heading);
    const double s = std::sin(heading);
    return {std::atan(slope.x * c + slope.y * s) * MAP_RAD2DEG,
            -std::atan(slope.y * c - slope.x * s) * MAP_RAD2DEG};
}

// With q = vz / takeoff_vz, the factor is 1 for q ≥ 1, 0.25 at the apex (q = 0), and −1.25 from q
// = −2 downward, so the nose turns over as the car falls.
double flight_tilt_factor(double vz, double takeoff_vz) {
    const double q = vz / takeoff_vz;
    if (q > 1) return 1;
    return (std::max(q, -2.0) + 1.0 / 3.0) / (4.0 / 3.0);
}

void Renderer3D::update_suspension(Suspension& susp, const Sim::Car& car, const Sim::Map& map,
                                   double dt, Pcg32& random) {
    const double forward = car.vel.x * std::cos(car.heading) + car.vel.y * std::sin(car.heading);
    if (dt > 0) {
        // The first step with time seeds the previous speed and heading, so accel and dh start at
        // zero.
        if (!susp.initialized) {
            susp.prev_speed = forward;
            susp.prev_heading = car.heading;
            susp.initialized = true;
        }
        const double accel = (forward - susp.prev_speed) / dt;
        susp.prev_speed = forward;
        const double dh = heading_change(susp.prev_heading, car.heading);
        susp.prev_heading = car.heading;
        // Exponential smoothing with time constant YAW_RATE_SMOOTHING, the same at any frame rate.
        susp.yaw_rate += (dh / dt - susp.yaw_rate) * (1 - std::exp(-dt / YAW_RATE_SMOOTHING));

        const double speed = std::sqrt(car.vel.x * car.vel.x + car.vel.y * car.vel.y);
        const double pitch_target = clamp(accel * PITCH_PER_ACCEL, -PITCH_LIMIT, PITCH_LIMIT);
        const double roll_target =
            clamp(speed * susp.yaw_rate * ROLL_PER_TURN, -ROLL_LIMIT, ROLL_LIMIT);
        // Semi-implicit Euler: velocity is updated first, and the angle then moves by the new
        // velocity.
        susp.pitch_vel +=
            dt * ((pitch_target - susp.pitch) * SPRING_STIFFNESS - susp.pitch_vel * SPRING_DAMPING);
        susp.pitch += susp.pitch_vel * dt;
        susp.roll_vel +=
            dt * ((roll_target - susp.roll) * SPRING_STIFFNESS - susp.roll_vel * SPRING_DAMPING);
        susp.roll += susp.roll_vel * dt;

        if (car.impact > 0) susp.heave_vel -= car.impact * HEAVE_PER_IMPACT;
        susp.heave_vel += dt * (-susp.heave * HEAVE_STIFFNESS - susp.heave_vel * HEAVE_DAMPING);
        // Only the heave offset is clamped; its velocity keeps running.
        susp.heave = clamp(susp.heave + susp.heave_vel * dt, -HEAVE_LIMIT, HEAVE_LIMIT);
    }

    // With dt = 0, k = 1 and the eased tilts stay where they are.
    const double k = std::exp(-dt / TILT_SMOOTHING);
    const double ground = Sim::ground_height(map, car.pos);
    if (car.z > ground + AIRBORNE_MARGIN) {
        if (!susp.airborne) {
            susp.airborne = true;
            // The floor of 1 keeps takeoff_vz positive, so flight_tilt_factor never divides by
            // zero or flips sign.
            susp.takeoff_vz = std::max(car.vz, 1.0);
            susp.takeoff_tilt = susp.tilt_pitch;
        }
        susp.last_vz = car.vz;
        const double target = flight_tilt_factor(car.vz, susp.takeoff_vz) * susp.takeoff_tilt;
        // Flight pitch moves toward its target by at most FLIGHT_TILT_RATE·dt per call.
        const double max_step = FLIGHT_TILT_RATE * std::max(dt, 0.0);
        susp.tilt_pitch += clamp(target - susp.tilt_pitch, -max_step, max_step);
        susp.tilt_roll += (0 - susp.tilt_roll) * (1 - k);
        return;
    }

    if (susp.airborne) {
        susp.airborne = false;
        // The landing speed is the last one seen in the air. The random side draw happens only on
        // a hard landing.
        if (susp.last_vz < HARD_LANDING_VZ) {
            const double s = landing_strength(susp.last_vz);
            susp.pitch_vel -= LANDING_KICK_PITCH * s;
            const double roll_kick = LANDING_KICK_ROLL * s;
            susp.roll_vel += random.uniform() < 0.5 ? -roll_kick : roll_kick;
            susp.heave_vel -= LANDING_KICK_HEAVE * s;
        }
    }
    // On the ground, both tilts ease toward the slope under the car.
    const TiltTargets target = slope_tilt(ground_slope(map, car.pos), car.heading);
    susp.tilt_pitch += (target.pitch - susp.tilt_pitch) * (1 - k);
    susp.tilt_roll += (target.roll - susp.tilt_roll) * (1 - k);
}

}  // namespace Client
