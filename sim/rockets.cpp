/*
 * Runs the rocket phase. Firing launches rockets at each car's muzzle along its turret. Each
 * rocket then moves by its velocity. Inside the arena, its path for the tick is clipped against
 * every wall with a slab test. The earliest wall entry explodes there; otherwise a car at the new
 * position takes the full blast, and splash hurts the rest. Surviving rockets are compacted in
 * place.
 */
#include "sim/rockets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "sim/capsule_reach.h"
#include "sim/damage.h"
#include "sim/id_counter.h"

namespace Sim {

namespace {

// Parameter interval of the segment inside one axis' slab [lo, hi]; empty (lo > hi) on a miss.
struct Interval {
    double enter;
    double exit;
};

// false when a segment parallel to the slab lies outside it.
bool clip_axis(double origin, double delta, double lo, double hi, Interval& span) {
    // A zero delta would divide by zero. The segment then lies in the slab either for every t or
    // for none, and span stays as it is.
    if (delta == 0.0) return lo <= origin && origin <= hi;
    // t_lo is where the line crosses lo, and t_hi is where it crosses hi. For example, origin 2,
    // delta 4 and slab [3, 5] give t_lo = 0.25 and t_hi = 0.75.
    const double t_lo = (origin - lo) / (-delta);
    const double t_hi = (hi - origin) / delta;
    // When moving toward smaller coordinates the line meets hi first, so entry and exit swap.
    const double enter = delta > 0.0 ? t_lo : t_hi;
    const double exit = delta > 0.0 ? t_hi : t_lo;
    // Narrowing the running span keeps the latest entry and the earliest exit over both axes.
    span.enter = std::max(span.enter, enter);
    span.exit = std::min(span.exit, exit);
    return true;
}

bool outside_arena(const Map& map, Vec2 p) {
    return p.x < 0.0 || p.x > map.width || p.y < 0.0 || p.y > map.height;
}

// The first car in `cars` order that the rocket at p touches, if any.
Car* direct_hit(GameState& state, const Rocket& rocket, Vec2 p, const StepContext& ctx) {
    const double r = ctx.config.car_radius;
    for (auto& [id, car] : state.cars) {
        // A rocket can never hit its owner directly, but its splash can still reach the owner.
        if (!car.in_play() || !(car.protect <= 0.0) || car.id == rocket.owner) continue;
        if (within_capsule_reach(car, p, r, r * r, ctx.half_length, ctx.quick_rejections))
            return &car;
    }
    return nullptr;
}

// The earliest wall entry of the rocket's path this tick; the earlier wall wins a tie.
std::optional<double> first_wall_entry(const Map& map, Vec2 origin, Vec2 delta) {
    std::optional<double> best;
    for (const Rect& wall : map.walls) {
        const std::optional<double> t = wall_entry(origin, delta, wall);
        if (t && (!best || *t < *best)) best = t;
    }
    return best;
}

enum class Flight { FliesOn, Gone };

Flight fly(GameState& state, Rocket& rocket, double fade_per_tick, const StepContext& ctx) {
    const Map& map = *state.map;
    const Vec2 old = rocket.pos;
    rocket.pos = {rocket.vel.x * ctx.dt + rocket.pos.x, rocket.vel.y * ctx.dt + rocket.pos.y};
    const Vec2 now = rocket.pos;

    // Outside the arena there is no wall or car test. fade adds up until it reaches 1, and then
    // the rocket is dropped.
    if (outside_arena(map, now)) {
        rocket.fade = rocket.fade + fade_per_tick;
        return rocket.fade >= 1.0 ? Flight::Gone : Flight::FliesOn;
    }

    const Vec2 path{now.x - old.x, now.y - old.y};
    // Walls are tested before cars, so a path that enters a wall explodes there even if the new
    // position also touches a car.
    if (const std::optional<double> t = first_wall_entry(map, old, path)) {
        const Vec2 blast{old.x + path.x * *t, old.y + path.y * *t};
        splash(state, blast, rocket.owner, std::nullopt, ctx);
        return Flight::Gone;
    }

    if (Car* victim = direct_hit(state, rocket, now, ctx)) {
        // The victim takes the full blast damage and is then spared from the splash, so it is not
        // hurt twice.
        deal_damage(*victim, ctx.config.blast_damage, rocket.owner);
        splash(state, now, rocket.owner, victim->id, ctx);
        return Flight::Gone;
    }
    return Flight::FliesOn;
}

}  // namespace

std::optional<double> wall_entry(Vec2 origin, Vec2 delta, const Rect& wall) {
    // The span starts as the whole segment, [0, 1], and each axis can only narrow it.
    Interval span{0.0, 1.0};
    if (!clip_axis(origin.x, delta.x, wall.x, wall.x + wall.w, span)) return std::nullopt;
    if (!clip_axis(origin.y, delta.y, wall.y, wall.y + wall.h, span)) return std::nullopt;
    // Written as a negated comparison, so a NaN entry or exit also counts as a miss.
    if (!(span.enter <= span.exit)) return std::nullopt;
    return span.enter;
}

void splash(GameState& state, Vec2 centre, int32_t owner, std::optional<int32_t> spared,
            const StepContext& ctx) {
    const Config& cfg = ctx.config;
    // Comparing squared distances leaves the square root to the cars that are inside the radius.
    const double radius2 = cfg.blast_radius * cfg.blast_radius;
    for (auto& [id, car] : state.cars) {
        if (spared && car.id == *spared) continue;
        if (!car.in_play() || !(car.protect <= 0.0)) continue;
        const double dx = car.pos.x - centre.x;
        const double dy = car.pos.y - centre.y;
        const double d2 = dx * dx + dy * dy;
        if (!(d2 <= radius2)) continue;
        // The damage falls off linearly: a car at half the radius takes half the blast damage, and
        // one exactly on the rim gets zero, which the next test skips.
        const double dmg = (1.0 - std::sqrt(d2) / cfg.blast_radius) * cfg.blast_damage;
        if (dmg > 0.0) deal_damage(car, dmg, owner);
    }
}

void fire_rockets(GameState& state, const StepContext& ctx) {
    const Config& cfg = ctx.config;
    // The table holds a single input, so each step launches at most one rocket.
    for (const Input& input : ctx.inputs.entries()) {
        if (!input.fire) continue;
        Car* car = state.car(input.car_id);
        if (!car || !car->in_play() || car->rockets <= 0) continue;
        car->rockets = car->rockets - 1;
        const double c = std::cos(car->turret);
        const double s = std::sin(car->turret);
        Rocket rocket;
        rocket.id = take_next_id(state.next_rocket_id);
        rocket.team = car->team;
        rocket.owner = car->id;
        rocket.pos = {car->pos.x + cfg.muzzle_offset * c, car->pos.y + cfg.muzzle_offset * s};
        rocket.vel = {c * cfg.rocket_speed, s * cfg.rocket_speed};
        rocket.fade = 0.0;
        state.rockets.push_back(rocket);
    }
}

void fly_rockets(GameState& state, const StepContext& ctx) {
    const double life = ctx.config.rocket_life;
    // A life of zero or less makes a rocket vanish after one tick outside the arena. A life of 2
    // with dt 0.05 gives 0.025 per tick, so the rocket is gone after 40 ticks outside.
    const double fade_per_tick = life > 0.0 ? ctx.dt / life : 1.0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < state.rockets.size(); ++i) {
        // Each rocket is copied and flown, then written back at kept only if it survives. This
        // keeps the survivors in order without erasing from the middle.
        Rocket rocket = state.rockets[i];
        if (fly(state, rocket, fade_per_tick, ctx) == Flight::FliesOn) state.rockets[kept++] = rocket;
    }
    state.rockets.resize(kept);
}

void run_rockets(GameState& state, const StepContext& ctx) {
    fire_rockets(state, ctx);
    // Rockets fired in this step already fly in the same step.
    fly_rockets(state, ctx);
}

}  // namespace Sim
