/*
 * Builds a duplicate state that shares the immutable map through the shared pointer and copies
 * every other field, clearing each car's last_hit_by and each flag's returned_by on the way.
 */
#include "sim/game_state.h"

namespace Sim {

GameState GameState::copy() const {
    GameState out;
    out.map = map;
    out.cars.reserve(cars.size());
    for (const auto& [id, car] : cars) {
        Car& fresh = out.cars.set(id, car);
        fresh.last_hit_by.reset();
    }
    out.flags = flags;
    for (Flag& flag : out.flags) flag.returned_by.reset();
    out.scores = scores;
    out.tick = tick;
    out.mines = mines;
    out.next_mine_id = next_mine_id;
    out.rockets = rockets;
    out.next_rocket_id = next_rocket_id;
    out.crates = crates;
    out.next_crate_id = next_crate_id;
    return out;
}

}  // namespace Sim
