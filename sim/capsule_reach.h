#pragma once

#include <cmath>

#include "sim/entities.h"
#include "sim/geometry.h"
#include "sim/types.h"

namespace Sim {

// Slack for rounding in the quick rejection: far more than the few ulps by which a computed
// capsule point can stray from the exact segment.
inline constexpr double CAPSULE_REJECT_SLACK = 1.0;

// Beyond this magnitude the rounding of a capsule point exceeds the slack, so the quick rejection
// is not trusted there (nor for a heading that is not finite); the exact test decides instead.
inline constexpr double REJECT_LIMIT = 0x1p40;

// Squared distance from p to the nearest point of the car's capsule segment, as the phases
// compare it with a squared reach.
inline double capsule_distance2(const Car& car, Vec2 p, double half_length) {
    const Vec2 q = closest_on_capsule(car, p, half_length);
    return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
}

// True only when p is clearly farther than `reach` from every point of the segment (its centre is
// more than half_length + |reach| away), so the exact test cannot succeed. Lets the weapon and
// crate phases skip the trigonometry for far cars without changing any result. The exact test
// compares with reach², so a negative reach reaches as far as its magnitude.
inline bool clearly_beyond(const Car& car, Vec2 p, double reach, double half_length) {
    const double radius = std::fabs(reach);
    if (!(std::fabs(car.pos.x) < REJECT_LIMIT && std::fabs(car.pos.y) < REJECT_LIMIT &&
          std::fabs(p.x) < REJECT_LIMIT && std::fabs(p.y) < REJECT_LIMIT &&
          half_length + radius < REJECT_LIMIT && std::isfinite(car.heading)))
        return false;
    const double dx = p.x - car.pos.x;
    const double dy = p.y - car.pos.y;
    const double bound = half_length + radius + CAPSULE_REJECT_SLACK;
    return dx * dx + dy * dy > bound * bound;
}

// The exact reach test: squared capsule distance at most reach2 (reach2 computed by the caller
// the way the rule states it; `reach` is its root, used only for the quick rejection, which
// `quick` false leaves out).
inline bool within_capsule_reach(const Car& car, Vec2 p, double reach, double reach2,
                                 double half_length, bool quick) {
    if (quick && clearly_beyond(car, p, reach, half_length)) return false;
    return capsule_distance2(car, p, half_length) <= reach2;
}

}  // namespace Sim
