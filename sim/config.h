#pragma once

#include <cstdint>

namespace Sim {

// The simulation's tuning record. A default-constructed Config holds the built-in values; the
// program never reads them from anywhere else, and the same record is handed to every step and to
// the renderers. Changing any value breaks prediction against the server, which uses the same
// numbers. Field order matters to readers that list the record.
struct Config {
    double accel = 600.0;              // u/s², forward thrust with throttle >= 0 and no boost
    double reverse_accel = 500.0;      // u/s², thrust with throttle < 0, boost or not
    double max_speed = 600.0;          // u/s, speed cap without boost; impact given on a wreck
    double steer_rate = 3.0;           // rad/s, heading rate at full steer and full factor
    double steer_full_speed = 150.0;   // u/s, speed at which the steering factor reaches 1
    double vel_turn = 0.5;             // fraction of a steering turn applied to the velocity
    double drag_long = 0.9;            // 1/s, forward decay on the ground
    double grip_lat = 6.0;             // 1/s, sideways decay on the ground
    double drift_drag_long = 2.5;      // 1/s, forward decay with the handbrake held
    double drift_grip_lat = 1.5;       // 1/s, sideways decay with the handbrake held
    double car_radius = 31.0;          // u, radius of the car capsule
    double flag_radius = 70.0;         // u, reach for flags and for releasing `dropped_by`
    double gravity = 900.0;            // u/s², downward acceleration of airborne cars
    double car_contact_height = 40.0;  // u, cars interact only below this height difference
    double impact_damage = 0.2;        // health per u/s of impact speed
    double impact_threshold = 25.0;    // u/s, smallest impact speed that counts
    double restitution = 0.7;          // bounce factor of car-to-car impulses
    double impulse_spin = 0.0035;      // yaw-rate change per unit of impulse torque
    double spin_damping = 3.0;         // 1/s, decay rate of the yaw rate
    double car_length = 96.0;          // u, car length (capsule half-length 17)
    double respawn_delay = 3.0;        // s, wait after a wreck
    double spawn_protection = 2.0;     // s, protection after a respawn
    double nitro_accel = 1100.0;       // u/s², forward thrust while boosting
    double nitro_max_speed = 900.0;    // u/s, speed cap while boosting
    double nitro_duration = 7.5;       // s, boost time of one nitro charge
    double overspeed_decel = 200.0;    // u/s², slowdown above `max_speed` without boost
    double fall_duration = 3.0;        // s, first part of the wait after a fall
    double fall_respawn_delay = 2.0;   // s, second part of that wait
    double fall_drag = 1.5;            // 1/s, velocity decay of a fallen car
    double mine_margin = 12.0;         // u, added to `car_radius` for mines (reach 43)
    double blast_damage = 375.0;       // health, mine, direct rocket hit, splash maximum
    double rocket_speed = 1400.0;      // u/s
    double blast_radius = 130.0;       // u, rocket splash radius
    double rocket_life = 1.2;          // s, time a rocket survives outside the arena
    double muzzle_offset = 70.0;       // u, rocket start distance from the car centre
    double crate_fall_speed = 260.0;   // u/s, descent speed of a dropped crate
    double crate_margin = 30.0;        // u, added to `car_radius` for pick-up (reach 61)
    int32_t crate_rockets = 10;        // rockets in a Rockets crate
    int32_t crate_mines = 3;           // mines in a Mines crate
    int32_t crate_nitro = 2;           // charges in a Nitro crate
    double crate_health = 250.0;       // health in a Health crate
    double crate_life = 60.0;          // s, landed age from which a crate blinks
    double crate_grace = 3.0;          // s, further time until a landed crate is removed

    friend bool operator==(const Config&, const Config&) = default;
};

}  // namespace Sim
