#include "sim/mines.h"

#include <cstddef>

#include "sim/capsule_reach.h"
#include "sim/damage.h"
#include "sim/id_counter.h"

namespace Sim {

namespace {

struct MineReach {
    double reach;
    double reach2;
    explicit MineReach(const Config& cfg)
        : reach(cfg.mine_margin + cfg.car_radius), reach2(reach * reach) {}
};

bool sets_off(const Car& car, const Mine& mine, const MineReach& reach, const StepContext& ctx) {
    if (!car.in_play() || !(car.protect <= 0.0)) return false;
    if (car.id == mine.owner && !mine.armed) return false;
    return within_capsule_reach(car, mine.pos, reach.reach, reach.reach2, ctx.half_length,
                                ctx.quick_rejections);
}

// The owner has left the mine's reach. No quick test here: a distance that cannot be computed
// (a heading that is not a number) must leave the mine unarmed, and only the exact test says so.
bool owner_left(const Car& owner, const Mine& mine, const MineReach& reach, double half_length) {
    return capsule_distance2(owner, mine.pos, half_length) > reach.reach2;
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
    const MineReach reach(ctx.config);
    for (Mine& mine : state.mines) {
        if (mine.armed) continue;
        const Car* owner = state.car(mine.owner);
        if (!owner || owner_left(*owner, mine, reach, ctx.half_length)) mine.armed = true;
    }
}

void trigger_mines(GameState& state, const StepContext& ctx) {
    const MineReach reach(ctx.config);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < state.mines.size(); ++i) {
        const Mine mine = state.mines[i];
        bool exploded = false;
        for (auto& [id, car] : state.cars) {
            if (!sets_off(car, mine, reach, ctx)) continue;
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
