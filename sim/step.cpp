/*
 * Advances the game by one tick. It builds the input table and shared context once, then runs the
 * phases in a fixed order, each seeing what the earlier ones left. The tick counter goes up last,
 * so every phase seeds its hashes with the same tick.
 */
#include "sim/step.h"

#include "sim/collisions.h"
#include "sim/crates.h"
#include "sim/damage.h"
#include "sim/driving.h"
#include "sim/falls.h"
#include "sim/flags.h"
#include "sim/height.h"
#include "sim/mines.h"
#include "sim/rockets.h"
#include "sim/step_context.h"
#include "sim/surroundings.h"

namespace Sim {

namespace {

// Phase 2: every car in `cars` order, each finished before the next starts.
void update_cars(GameState& state, const StepContext& ctx) {
    const Map& map = *state.map;
    const CarUpdateFactors factors = car_update_factors(ctx);
    for (auto& [id, car] : state.cars) {
        // A car out of play only counts down; it skips driving, walls, height and impact.
        if (!car.in_play()) {
            count_down_out_of_play(car, map, factors, ctx);
            continue;
        }
        // Order matters here: height is worked out from the position that walls and ramp sides
        // settled, and impact damage comes after the pushes that add to car.impact.
        const DriveResult moved = drive(car, map, factors, ctx);
        meet_surroundings(car, map, moved, ctx);
        update_height(car, map, ctx);
        apply_impact_damage(car, ctx);
    }
}

}  // namespace

void step(GameState& state, const Input& input, double dt, const Config& config) {
    const InputTable inputs(input);  // phase 1
    // The context holds references to config and inputs, both of which live in this call.
    const StepContext ctx(config, inputs, dt, state.tick);

    update_cars(state, ctx);             // phase 2
    collide_cars(state, ctx);            // phase 3
    run_mines(state, ctx);               // phase 4
    run_rockets(state, ctx);             // phase 5
    run_crates(state, ctx);              // phase 6
    settle_falls_and_wrecks(state, ctx); // phase 7
    update_flags(state, ctx);            // phase 8
    score_captures(state);               // phase 9

    state.tick += 1;  // phase 10
}

}  // namespace Sim
