/*
 * Ends play for cars that left the arena or lost all health: a fall keeps the car drifting and
 * waits 5 s with the default record, a wreck stops it dead and waits 3 s, and both drop any
 * carried flag at the car's position.
 */
#include "sim/falls.h"

#include "sim/flags.h"

namespace Sim {

namespace {

// The arena is closed, so a centre exactly on an edge is still inside.
bool off_the_arena(const Map& map, Vec2 p) {
    return p.x < 0.0 || p.x > map.width || p.y < 0.0 || p.y > map.height;
}

// A fallen car keeps its position and velocity: it drifts on, slowing, until it respawns.
void fall(Car& car, const Config& cfg) {
    car.fell = true;
    car.last_hit_by = car.id;
    car.respawn_in = cfg.fall_respawn_delay + cfg.fall_duration;
    car.avel = 0.0;
    car.nitro_time = 0.0;
    car.impact = 0.0;
}

void wreck(Car& car, const Config& cfg) {
    car.respawn_in = cfg.respawn_delay;
    car.avel = 0.0;
    car.nitro_time = 0.0;
    car.vel = {0.0, 0.0};
    car.impact = cfg.max_speed;
}

}  // namespace

void settle_falls_and_wrecks(GameState& state, const StepContext& ctx) {
    const Map& map = *state.map;
    for (auto& [id, car] : state.cars) {
        if (!car.in_play()) continue;
        if (off_the_arena(map, car.pos))
            fall(car, ctx.config);
        else if (car.health <= 0.0)
            wreck(car, ctx.config);
        else
            continue;
        drop_carried_flag(state, car);
    }
}

}  // namespace Sim
