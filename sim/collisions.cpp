#include "sim/collisions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/capsule_reach.h"
#include "sim/constants.h"
#include "sim/damage.h"
#include "sim/hashes.h"

// Pairs are visited in `cars` order (i, then every later j) and each pair sees what the earlier
// pairs did; both the order and the written order of every expression must match the server's.

namespace Sim {

namespace {

// A car in play with its heading's direction; headings do not change during the collisions.
struct Body {
    Car* car;
    double c;
    double s;
};

struct Segment {
    Vec2 front;
    Vec2 delta;  // back point minus front point
};

double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

double clamp_unit(double v) { return std::clamp(v, 0.0, 1.0); }

double length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

SegmentPoints closest_points(const Car& i, double ci, double si, const Car& j, double cj,
                             double sj, double half_length) {
    const double l = half_length;
    const Vec2 a1{i.pos.x + ci * l, i.pos.y + si * l};
    const Vec2 b1{i.pos.x - ci * l, i.pos.y - si * l};
    const Vec2 d1{b1.x - a1.x, b1.y - a1.y};
    const Vec2 a2{cj * l + j.pos.x, sj * l + j.pos.y};
    const Vec2 b2{j.pos.x - cj * l, j.pos.y - sj * l};
    const Vec2 d2{b2.x - a2.x, b2.y - a2.y};
    const double a = dot(d1, d1);
    const double e = dot(d2, d2);
    const Vec2 w{a1.x - a2.x, a1.y - a2.y};
    const double f = dot(d2, w);

    double s = 0.0;
    double t = 0.0;
    if (a <= GEOM_EPSILON && e <= GEOM_EPSILON) {
        // both cars are circles
    } else if (a <= GEOM_EPSILON) {
        t = clamp_unit(f / e);
    } else {
        const double c = dot(d1, w);
        if (e <= GEOM_EPSILON) {
            s = clamp_unit(-c / a);
        } else {
            const double b = dot(d1, d2);
            const double den = a * e - b * b;
            s = den > GEOM_EPSILON ? clamp_unit((b * f - c * e) / den) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = clamp_unit(-c / a);
            } else if (t > 1.0) {
                t = 1.0;
                s = clamp_unit((b - c) / a);
            }
        }
    }
    return {{a1.x + d1.x * s, a1.y + d1.y * s}, {a2.x + d2.x * t, a2.y + d2.y * t}};
}

SegmentPoints closest_points(const Body& i, const Body& j, double half_length) {
    return closest_points(*i.car, i.c, i.s, *j.car, j.c, j.s, half_length);
}

// Damage of a contact. Head-on, both cars are hurt by the faster one's speed; otherwise the car
// facing the other more squarely rams it and only the victim is hurt.
void deal_contact_damage(Car& ci, Car& cj, double fi, double fj, const Config& cfg) {
    if (fi > HEAD_ON_COS && fj > HEAD_ON_COS) {
        const double m = std::max(length(ci.vel), length(cj.vel));
        if (!(m >= cfg.impact_threshold)) return;
        const auto hit = [&](Car& car, const Car& other) {
            car.impact = std::max(m, car.impact);
            if (car.protect <= 0.0) deal_damage(car, cfg.impact_damage * m, other.id);
        };
        hit(ci, cj);
        hit(cj, ci);
        return;
    }
    Car& rammer = fi < fj ? cj : ci;  // equal facing: the earlier car rams
    Car& victim = fi < fj ? ci : cj;
    const double sp = length(rammer.vel);
    if (!(sp >= cfg.impact_threshold)) return;
    victim.impact = std::max(sp, victim.impact);
    if (victim.protect <= 0.0) deal_damage(victim, sp * cfg.impact_damage, rammer.id);
    rammer.impact = std::max(sp, rammer.impact);
}

// Squared distances between the two cars' capsules and their centres, and what they may reach.
struct Reach {
    double contact2;  // (r + r)^2: capsules closer than this touch
    // Centres farther apart than the square root of this cannot touch: two half-lengths, two
    // radii and a unit of slack for rounding. Skipping such pairs changes no result.
    double centres2;
};

bool clearly_apart(const Car& ci, const Car& cj, const Reach& reach) {
    if (!(std::fabs(ci.pos.x) < REJECT_LIMIT && std::fabs(ci.pos.y) < REJECT_LIMIT &&
          std::fabs(cj.pos.x) < REJECT_LIMIT && std::fabs(cj.pos.y) < REJECT_LIMIT &&
          reach.centres2 < REJECT_LIMIT * REJECT_LIMIT))
        return false;
    const double dx = cj.pos.x - ci.pos.x;
    const double dy = cj.pos.y - ci.pos.y;
    return dx * dx + dy * dy > reach.centres2;
}

bool at_contact_height(const Car& ci, const Car& cj, const Config& cfg) {
    return std::fabs(ci.z - cj.z) < cfg.car_contact_height;
}

// A contact between i and j (in list order) that began this tick.
void resolve_contact(Body& bi, Body& bj, const StepContext& ctx, const Reach& reach) {
    Car& ci = *bi.car;
    Car& cj = *bj.car;
    const Config& cfg = ctx.config;
    const double dt = ctx.dt;
    const double reach2 = reach.contact2;

    if (!at_contact_height(ci, cj, cfg) || (ctx.quick_rejections && clearly_apart(ci, cj, reach)))
        return;
    const SegmentPoints pts = closest_points(bi, bj, ctx.half_length);
    const Vec2 p1 = pts.on_first;
    const Vec2 p2 = pts.on_second;
    const Vec2 delta{p2.x - p1.x, p2.y - p1.y};
    const double d2 = delta.x * delta.x + delta.y * delta.y;
    if (!(GEOM_EPSILON <= d2 && d2 < reach2)) return;

    // Moved back along their velocities the contact points were apart: the contact is new.
    const Vec2 delta0{(p2.x - dt * cj.vel.x) - (p1.x - dt * ci.vel.x),
                      (p2.y - dt * cj.vel.y) - (p1.y - dt * ci.vel.y)};
    if (delta0.x * delta0.x + delta0.y * delta0.y < reach2) return;

    const double len = std::sqrt(d2);
    const Vec2 n{delta.x / len, delta.y / len};  // from i toward j
    const Vec2 closing{ci.vel.x - cj.vel.x, ci.vel.y - cj.vel.y};
    if (!(dot(closing, n) > 0.0)) return;

    const double fi = bi.c * n.x + bi.s * n.y;
    const double fj = bj.s * (-n.y) - bj.c * n.x;
    deal_contact_damage(ci, cj, fi, fj, cfg);

    const Vec2 relative{cj.vel.x - ci.vel.x, cj.vel.y - ci.vel.y};
    const double jn = ((dot(relative, n)) * (-(cfg.restitution + 1.0))) * 0.5;
    const Vec2 impulse{jn * n.x, jn * n.y};
    ci.vel = {ci.vel.x - impulse.x, ci.vel.y - impulse.y};
    cj.vel = {cj.vel.x + impulse.x, cj.vel.y + impulse.y};

    // A little spin from the impulse's torque about each centre, varied per pair and tick.
    const double q = hash_to_unit(collision_hash(ctx.tick_bits, ci.id, cj.id)) * 0.3 + 1.0;
    const double torque_i = (p1.y - ci.pos.y) * impulse.x - (p1.x - ci.pos.x) * impulse.y;
    const double torque_j = (p2.x - cj.pos.x) * impulse.y - (p2.y - cj.pos.y) * impulse.x;
    ci.avel = ((torque_i * cfg.impulse_spin) * q) + ci.avel;
    cj.avel = ((torque_j * cfg.impulse_spin) * q) + cj.avel;
}

void push_apart(Body& bi, Body& bj, const StepContext& ctx, const Reach& reach) {
    Car& ci = *bi.car;
    Car& cj = *bj.car;
    const double r = ctx.config.car_radius;
    const double reach2 = reach.contact2;
    if (!at_contact_height(ci, cj, ctx.config) ||
        (ctx.quick_rejections && clearly_apart(ci, cj, reach)))
        return;
    const SegmentPoints pts = closest_points(bi, bj, ctx.half_length);
    const Vec2 delta{pts.on_second.x - pts.on_first.x, pts.on_second.y - pts.on_first.y};
    const double d2 = delta.x * delta.x + delta.y * delta.y;
    if (!(d2 < reach2)) return;
    const double len = std::sqrt(d2);
    const double push = ((r + r) - len) * 0.5;
    const Vec2 n = d2 < GEOM_EPSILON ? Vec2{1.0, 0.0} : Vec2{delta.x / len, delta.y / len};
    ci.pos = {ci.pos.x - push * n.x, ci.pos.y - push * n.y};
    cj.pos = {cj.pos.x + push * n.x, cj.pos.y + push * n.y};
}

template <typename PairFn>
void for_each_pair(std::vector<Body>& bodies, PairFn&& fn) {
    for (std::size_t i = 0; i < bodies.size(); ++i)
        for (std::size_t j = i + 1; j < bodies.size(); ++j) fn(bodies[i], bodies[j]);
}

}  // namespace

SegmentPoints closest_between_segments(const Car& first, const Car& second, double half_length) {
    return closest_points(first, std::cos(first.heading), std::sin(first.heading), second,
                          std::cos(second.heading), std::sin(second.heading), half_length);
}

void collide_cars(GameState& state, const StepContext& ctx) {
    // The cars in play when the phase starts; nothing here takes a car out of play.
    std::vector<Body> bodies;
    bodies.reserve(state.cars.size());
    for (auto& [id, car] : state.cars)
        if (car.in_play()) bodies.push_back({&car, std::cos(car.heading), std::sin(car.heading)});
    if (bodies.size() < 2) return;

    const double r = ctx.config.car_radius;
    // The contact test compares with (r + r)², so a negative radius reaches as far as its size.
    const double centres = 2.0 * ctx.half_length + std::fabs(r + r) + 1.0;
    const Reach reach{(r + r) * (r + r), centres * centres};
    for_each_pair(bodies, [&](Body& i, Body& j) { resolve_contact(i, j, ctx, reach); });
    for (int pass = 0; pass < SEPARATION_PASSES; ++pass)
        for_each_pair(bodies, [&](Body& i, Body& j) { push_apart(i, j, ctx, reach); });
}

}  // namespace Sim
