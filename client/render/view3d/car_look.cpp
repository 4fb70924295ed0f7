/*
 * Decides each frame whether a car is hidden, sinking or in play, and where a fallen car sits from
 * how much of its respawn wait has passed. advance_car steps the suspension only for cars in play,
 * and creates a suspension record for a car id the first time one is needed.
 */
#include "client/render/view3d/car_look.h"

#include <algorithm>
#include <cmath>

#include "client/render/blink.h"
#include "client/render/view3d/renderer3d.h"

namespace Client {

CarLook car_look(const Sim::Car& car, const Sim::Config& config, double time) {
    // During the respawn wait, a fallen car sinks while more than fall_respawn_delay remains. A
    // wrecked car, or a fallen one past that point, is hidden.
    if (car.respawn_in > 0) {
        return car.fell && car.respawn_in > config.fall_respawn_delay ? CarLook::Sinking
                                                                       : CarLook::Hidden;
    }
    if (car.protect > 0 && blink_hidden(time)) return CarLook::Hidden;
    return CarLook::InPlay;
}

FallenPose fallen_pose(const Sim::Car& car, const Sim::Config& config) {
    // Worked example: fall_duration 1.5, fall_respawn_delay 2 and respawn_in 3 give t = 0.5 s, a
    // drop of -87.5. The min holds t at fall_duration once the wait falls below
    // fall_respawn_delay.
    const double t = std::min(config.fall_duration + config.fall_respawn_delay - car.respawn_in,
                              config.fall_duration);
    return {t, -FALL_SINK * t * t, TUMBLE_RATE_Z * t, TUMBLE_RATE_X * t};
}

CarLook Renderer3D::advance_car(const Sim::Car& car, const Sim::Map& map,
                                const Sim::Config& config, double time, double dt,
                                Pcg32& random) {
    const CarLook look = car_look(car, config, time);
    if (look != CarLook::InPlay) return look;
    Suspension* susp = suspensions.find(car.id);
    if (susp == nullptr) susp = &suspensions.set(car.id, {});
    update_suspension(*susp, car, map, dt, random);
    return look;
}

double gem_bob(double time) { return GEM_BOB * std::sin(BOB_RATE * time); }

double gem_spin(double time) { return GEM_SPIN * time; }

}  // namespace Client
