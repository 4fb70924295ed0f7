/*
 * Runs the crate phase of a tick: crates in the air lose height at a fixed rate and landed ones
 * age, crates past life plus grace are removed, and each remaining landed crate goes to the first
 * qualifying car and is erased. A crate that lands this tick can be picked up at once but has not
 * aged yet. A pick-up adds the crate's amount to the car's stock up to the MAX_ caps, and
 * is_full_for decides which cars are passed over.
 */
#include "sim/crates.h"

#include <algorithm>
#include <cstddef>

#include "sim/caps.h"
#include "sim/capsule_reach.h"

namespace Sim {

namespace {

// Adds the crate's amount and clamps it to the cap, so a car just below its cap gets only the part
// that fits and the rest is lost with the crate; an item outside the four cases gives nothing.
void give(Car& car, CrateItem item, const Config& cfg) {
    switch (item) {
        case CrateItem::Rockets: car.rockets = std::min(car.rockets + cfg.crate_rockets, MAX_ROCKETS); break;
        case CrateItem::Health: car.health = std::min(car.health + cfg.crate_health, MAX_HEALTH); break;
        case CrateItem::Mines: car.mines = std::min(car.mines + cfg.crate_mines, MAX_MINES); break;
        case CrateItem::Nitro: car.nitro = std::min(car.nitro + cfg.crate_nitro, MAX_NITRO); break;
    }
}

// Scans cars in table order and returns the first one in play, not full for the item, whose
// capsule segment lies within car_radius + crate_margin (31 + 30 = 61 u with the default record)
// of the crate; nullptr when no car qualifies.
Car* taker_of(GameState& state, const Crate& crate, const StepContext& ctx) {
    const double reach = ctx.config.car_radius + ctx.config.crate_margin;
    const double reach2 = reach * reach;
    for (auto& [id, car] : state.cars) {
        if (!car.in_play() || is_full_for(car, crate.item)) continue;
        if (within_capsule_reach(car, crate.pos, reach, reach2, ctx.half_length,
                                 ctx.quick_rejections))
            return &car;
    }
    return nullptr;
}

}  // namespace

bool is_full_for(const Car& car, CrateItem item) {
    switch (item) {
        case CrateItem::Rockets: return car.rockets >= MAX_ROCKETS;
        case CrateItem::Health: return car.health >= MAX_HEALTH;
        case CrateItem::Mines: return car.mines >= MAX_MINES;
        case CrateItem::Nitro: return car.nitro >= MAX_NITRO;
    }
    return true;  // not a valid item: nobody takes it
}

void descend_and_age_crates(GameState& state, const StepContext& ctx) {
    for (Crate& crate : state.crates) {
        // Descent is clamped at 0: at 260 u/s and dt 1/30 a crate drops about 8.67 u per tick, so
        // one at 5 u ends at exactly 0, counts as landed and starts ageing only from the next
        // tick.
        if (crate.drop_height > 0.0)
            crate.drop_height = std::max(crate.drop_height - ctx.config.crate_fall_speed * ctx.dt, 0.0);
        else
            crate.age = crate.age + ctx.dt;
    }
}

void expire_crates(GameState& state, const StepContext& ctx) {
    // With the default record a landed crate lasts 60 + 3 = 63 s; crates still coming down keep
    // age 0 and cannot expire.
    const double end_of_life = ctx.config.crate_life + ctx.config.crate_grace;
    std::erase_if(state.crates, [&](const Crate& crate) { return crate.age >= end_of_life; });
}

void pick_up_crates(GameState& state, const StepContext& ctx) {
    // Compacts the vector in place: survivors are written forward to index `kept` and taken crates
    // are skipped, so the remaining crates keep their order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < state.crates.size(); ++i) {
        const Crate crate = state.crates[i];
        // Crates still in the air are always kept.
        if (crate.drop_height <= 0.0) {
            if (Car* car = taker_of(state, crate, ctx)) {
                give(*car, crate.item, ctx.config);
                continue;
            }
        }
        state.crates[kept++] = crate;
    }
    state.crates.resize(kept);
}

void run_crates(GameState& state, const StepContext& ctx) {
    // Expiry runs before pick-up, so a crate reaching its end of life this tick is gone before any
    // car can take it.
    descend_and_age_crates(state, ctx);
    expire_crates(state, ctx);
    pick_up_crates(state, ctx);
}

}  // namespace Sim
