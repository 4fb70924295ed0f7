/*
 * Moves flags between home, carriers and the ground each tick, and scores captures. update_flags
 * walks the flags in order: a carried flag follows its carrier or is dropped by key, and a free
 * one first releases its dropper, then checks cars in table order for a return or a pick-up. Car
 * and flag link each other only by ids, and ending a carry clears car.carrying together with
 * flag.carrier.
 */
#include "sim/flags.h"

#include "sim/geometry.h"
#include "sim/id_counter.h"

namespace Sim {

namespace {

// The step acts on the first flag of a team; a state holds one flag per team.
Flag* flag_of_team(GameState& state, int32_t team) {
    for (Flag& flag : state.flags)
        if (flag.team == team) return &flag;
    return nullptr;
}

double distance2(Vec2 a, Vec2 b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

void send_home(Flag& flag) {
    flag.pos = flag.home;
    flag.carrier.reset();
    flag.at_home = true;
    flag.dropped_by.reset();
}

void update_carried_flag(GameState& state, Flag& flag, const StepContext& ctx) {
    // A carrier id with no car in the table frees the flag where it lies.
    Car* carrier = state.car(*flag.carrier);
    if (!carrier) {
        flag.carrier.reset();
        return;
    }
    if (ctx.inputs.controls_of(carrier->id).drop_flag) {
        // Dropped by key: it stays where it was before this tick's move.
        flag.carrier.reset();
        flag.at_home = false;
        // This bars the dropper from taking the flag straight back until update_free_flag releases
        // it.
        flag.dropped_by = carrier->id;
        carrier->carrying.reset();
        return;
    }
    flag.pos = carrier->pos;
}

void update_free_flag(GameState& state, Flag& flag, double reach2) {
    if (flag.dropped_by) {
        const Car* dropper = state.car(*flag.dropped_by);
        // The dropper is released when it is gone, out of play or beyond flag_radius, so driving
        // away and coming back lets it take the flag again.
        if (!dropper || !dropper->in_play() || distance2(dropper->pos, flag.pos) > reach2)
            flag.dropped_by.reset();
    }
    for (auto& [id, car] : state.cars) {
        if (!car.in_play() || distance2(car.pos, flag.pos) > reach2) continue;
        if (car.team == flag.team) {
            // An own-team car within reach returns a flag lying away from home; a flag at home is
            // left alone.
            if (flag.at_home) continue;
            // Returned; later cars measure from the home.
            flag.returned_by = car.id;
            send_home(flag);
            continue;
        }
        // An enemy already carrying a flag, or the still-barred dropper, leaves it to the next
        // car; the first qualifying enemy takes it and the scan stops.
        if (car.carrying || flag.dropped_by == car.id) continue;
        flag.carrier = car.id;
        flag.at_home = false;
        flag.dropped_by.reset();
        car.carrying = flag.team;
        return;
    }
}

}  // namespace

void drop_carried_flag(GameState& state, Car& car) {
    if (!car.carrying) return;
    if (Flag* flag = flag_of_team(state, *car.carrying)) {
        flag->carrier.reset();
        flag->at_home = false;
        flag->pos = car.pos;
    }
    car.carrying.reset();
}

void update_flags(GameState& state, const StepContext& ctx) {
    // Reach is compared squared: 70 * 70 = 4900 with the default record.
    const double reach2 = ctx.config.flag_radius * ctx.config.flag_radius;
    for (Flag& flag : state.flags) {
        if (flag.carrier)
            update_carried_flag(state, flag, ctx);
        else
            update_free_flag(state, flag, reach2);
    }
}

void score_captures(GameState& state) {
    const Map& map = *state.map;
    for (auto& [id, car] : state.cars) {
        if (!car.carrying) continue;
        const Rect* base = map.bases.find(car.team);
        // The base rectangle is closed, so a carrier exactly on its edge scores.
        if (!base || !contains(*base, car.pos)) continue;
        const int32_t* score = state.scores.find(car.team);
        state.scores.set(car.team, plus_one_wrapping(score ? *score : 0));
        // The carried team is read before the reset so the matching flag can be sent home.
        const int32_t carried = *car.carrying;
        car.carrying.reset();
        if (Flag* flag = flag_of_team(state, carried)) send_home(*flag);
    }
}

}  // namespace Sim
