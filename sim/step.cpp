#include "sim/step.h"

#include "sim/driving.h"
#include "sim/step_context.h"

namespace Sim {

namespace {

// Phase 2: every car in `cars` order, each finished before the next starts.
void update_cars(GameState& state, const StepContext& ctx) {
    const Map& map = *state.map;
    const CarUpdateFactors factors = car_update_factors(ctx);
    for (auto& [id, car] : state.cars) {
        if (!car.in_play()) {
            count_down_out_of_play(car, map, factors, ctx);
            continue;
        }
        const DriveResult moved = drive(car, map, factors, ctx);
        // Walls, ramp sides, height and landings take the moved position from here.
        car.pos = moved.moved;
    }
}

}  // namespace

void step(GameState& state, const Input& input, double dt, const Config& config) {
    const InputTable inputs(input);                        // phase 1
    const StepContext ctx(config, inputs, dt, state.tick);

    update_cars(state, ctx);  // phase 2
    // Phase 3: car-to-car collisions.
    // Phase 4: mines. Phase 5: rockets. Phase 6: crates.
    // Phase 7: falls off the arena and wrecks.
    // Phase 8: flags. Phase 9: captures.

    state.tick += 1;  // phase 10
}

}  // namespace Sim
