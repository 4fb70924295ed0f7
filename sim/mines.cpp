#include "sim/mines.h"

#include <cstddef>

#include "sim/damage.h"
#include "sim/geometry.h"
#include "sim/id_counter.h"

namespace Sim {

namespace {

double mine_reach2(const Config& cfg) {
    const double reach = cfg.mine_margin + cfg.car_radius;
    return reach * reach;
}

double capsule_distance2(const Car& car, Vec2 p, double half_length) {
    const Vec2 q = closest_on_capsule(car, p, half_length);
    return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
}

bool sets_off(const Car& car, const Mine& mine, double reach2, double half_length) {
    if (!car.in_play() || car.protect > 0.0) return false;
    if (car.id == mine.owner && !mine.armed) return false;
    return capsule_distance2(car, mine.pos, half_length) <= reach2;
}

}  // namespace

void lay_mines(GameState& state, const StepContext& ctx) {
    for (const Input& input : ctx.inputs.entries()) {
        if (!input.drop_mine) continue;
        Car* car = state.car(input.car_id);
        if (!car || !car->in_play() || car->mines <= 0) continue;
        car->mines = car->mines - 1;
        // No height test: a car in the air lays its mine at its ground-plane position.
        state.mines.push_back({take_next_id(state.next_mine_id), car->team, car->id, car->pos, false});
    }
}

void arm_mines(GameState& state, const StepContext& ctx) {
    const double reach2 = mine_reach2(ctx.config);
    for (Mine& mine : state.mines) {
        if (mine.armed) continue;
        const Car* owner = state.car(mine.owner);
        if (!owner || capsule_distance2(*owner, mine.pos, ctx.half_length) > reach2) mine.armed = true;
    }
}

void trigger_mines(GameState& state, const StepContext& ctx) {
    const double reach2 = mine_reach2(ctx.config);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < state.mines.size(); ++i) {
        const Mine mine = state.mines[i];
        bool exploded = false;
        for (auto& [id, car] : state.cars) {
            if (!sets_off(car, mine, reach2, ctx.half_length)) continue;
            deal_damage(car, ctx.config.blast_damage, mine.owner);
            exploded = true;
            break;
        }
        if (!exploded) state.mines[kept++] = mine;
    }
    state.mines.resize(kept);
}

void run_mines(GameState& state, const StepContext& ctx) {
    lay_mines(state, ctx);
    arm_mines(state, ctx);
    trigger_mines(state, ctx);
}

}  // namespace Sim
