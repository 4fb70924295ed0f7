/*
 * Supplies the car's capsule core and ground heights to the step: the capsule is a segment along
 * the heading widened by car_radius, so distance checks reduce to the nearest point on that
 * segment, and the ground under a point is the highest covering ramp surface.
 */
#include "sim/geometry.h"

#include <algorithm>
#include <cmath>

namespace Sim {

double capsule_half_length(const Config& config) {
    // With the default record 0.5 * 96 - 31 = 17 u; clamped at 0 so a short car becomes a circle.
    return std::max(0.0, 0.5 * config.car_length - config.car_radius);
}

Vec2 closest_on_capsule(const Car& car, Vec2 p, double half_length) {
    const double c = std::cos(car.heading);
    const double s = std::sin(car.heading);
    // Projects p onto the heading direction, then clamps the result to the segment's ends.
    double t = (p.y - car.pos.y) * s + (p.x - car.pos.x) * c;
    t = std::max(t, -half_length);
    t = std::min(t, half_length);
    return {c * t + car.pos.x, s * t + car.pos.y};
}

double ramp_surface(const Ramp& ramp, Vec2 p) {
    const Rect& r = ramp.rect;
    // u runs from 0 to 1 across the ramp along its axis and is reversed for a descending ramp: on
    // a ramp 200 wide and 40 high, a point 50 in gives 10 ascending and 30 descending.
    double u = ramp.axis_x ? (p.x - r.x) / r.w : (p.y - r.y) / r.h;
    if (!ramp.ascending) u = 1.0 - u;
    u = std::clamp(u, 0.0, 1.0);
    return u * ramp.height;
}

double ground_height(const Map& map, Vec2 p) {
    // Starting from 0 means ramps never lower the ground, and overlapping ramps give the highest
    // surface.
    double best = 0.0;
    for (const Ramp& ramp : map.ramps) {
        if (!contains(ramp.rect, p)) continue;
        best = std::max(best, ramp_surface(ramp, p));
    }
    return best;
}

}  // namespace Sim
