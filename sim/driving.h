#pragma once

#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/step_context.h"

namespace Sim {

// Factors of the per-car update that depend only on dt and the tuning record.
struct CarUpdateFactors {
    double k_spin;  // yaw-rate decay over one tick
    double k_fall;  // velocity decay of a fallen car over one tick
};
CarUpdateFactors car_update_factors(const StepContext& ctx);

// A car out of play: drift if fallen, count down, and respawn at its base when the wait ends.
void count_down_out_of_play(Car& car, const Map& map, const CarUpdateFactors& factors,
                            const StepContext& ctx);

// Where driving leaves a car in play: its new velocity, heading and nitro are already stored in
// the car; the moved position and the new heading's direction are what the walls and the height
// update take next.
struct DriveResult {
    Vec2 moved;  // position after this tick's move, before walls and ramp sides
    double c2;   // cos of the new heading
    double s2;   // sin of the new heading
};

// Driving of a car in play: protection countdown, turret, nitro, thrust, steering, yaw, grip,
// speed cap and the move.
DriveResult drive(Car& car, const Map& map, const CarUpdateFactors& factors,
                  const StepContext& ctx);

}  // namespace Sim
