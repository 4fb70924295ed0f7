#include "sim/surroundings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/capsule_reach.h"
#include "sim/constants.h"
#include "sim/geometry.h"

// The server evaluates every expression here in the written order; reordering a sum changes the
// last bits and the prediction stops matching.

namespace Sim {

Side nearest_side(const Rect& rect, Vec2 p) {
    const double gaps[4] = {p.x - rect.x, rect.x + rect.w - p.x, p.y - rect.y,
                            rect.y + rect.h - p.y};
    const double smallest = std::min({gaps[0], gaps[1], gaps[2], gaps[3]});
    if (gaps[0] == smallest) return Side::Left;
    if (gaps[1] == smallest) return Side::Right;
    if (gaps[2] == smallest) return Side::Top;
    return Side::Bottom;
}

Vec2 outward_normal(Side side) {
    switch (side) {
        case Side::Left: return {-1.0, 0.0};
        case Side::Right: return {1.0, 0.0};
        case Side::Top: return {0.0, -1.0};
        case Side::Bottom: break;
    }
    return {0.0, 1.0};
}

namespace {

// A solid surface with outward normal n stops the part of the velocity going into it; the speed
// lost counts as impact, and several pushes in one tick add up.
void stop_inward_motion(Car& car, Vec2 n) {
    const double dn = car.vel.x * n.x + car.vel.y * n.y;
    if (dn < 0.0) {
        car.vel = {car.vel.x - n.x * dn, car.vel.y - n.y * dn};
        car.impact = car.impact - dn;
    }
}

// The point of the segment a + t d, t in [0, 1], nearest to k (a itself for a degenerate segment).
Vec2 nearest_on_segment(Vec2 a, Vec2 d, double l2, Vec2 k) {
    if (l2 < GEOM_EPSILON) return a;
    double t = ((k.y - a.y) * d.y + (k.x - a.x) * d.x) / l2;
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    return {t * d.x + a.x, t * d.y + a.y};
}

// The point of the wall nearest to p.
Vec2 clamp_into(const Rect& wall, Vec2 p) {
    const double right = wall.x + wall.w;
    const double bottom = wall.y + wall.h;
    return {p.x > right ? right : std::max(p.x, wall.x), p.y > bottom ? bottom : std::max(p.y, wall.y)};
}

// Slack for rounding in the quick rejection below: far more than the few ulps by which a computed
// candidate can stray from the exact capsule segment while the car lies within REJECT_LIMIT.
constexpr double REJECT_SLACK = 1.0;

// How far a car's capsule points and their reach of r extend from its centre on each axis, with
// the slack; infinite (nothing is ever rejected) when the quick rejection is off or the capsule
// is too large for the slack to cover its rounding.
struct WallReach {
    double x;
    double y;
};

WallReach wall_reach(Vec2 half, double r, bool quick) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double radius = std::fabs(r);  // the full test compares with r²
    const double hx = std::fabs(half.x);
    const double hy = std::fabs(half.y);
    if (!(quick && hx + hy + radius < REJECT_LIMIT)) return {kNever, kNever};
    return {hx + radius + REJECT_SLACK, hy + radius + REJECT_SLACK};
}

// True only when every point of the capsule segment is clearly more than r from the wall on one
// axis, so the full test could not find a touch. Skipping those walls changes no result.
// Whatever the signs of the wall's width and height, the clamped point lies between the wall's
// corner coordinates, so the box is taken between them; far from the origin, where rounding
// outgrows the slack, the full test decides.
bool clearly_apart(Vec2 p, const WallReach& reach, const Rect& wall) {
    if (!(std::fabs(p.x) < REJECT_LIMIT && std::fabs(p.y) < REJECT_LIMIT)) return false;
    const double right = wall.x + wall.w;  // as the full test computes the edges
    const double bottom = wall.y + wall.h;
    return p.x - reach.x > std::max(wall.x, right) || p.x + reach.x < std::min(wall.x, right) ||
           p.y - reach.y > std::max(wall.y, bottom) || p.y + reach.y < std::min(wall.y, bottom);
}

Vec2 push_out_of_wall(Car& car, Vec2 p, Vec2 half, const Rect& wall, double r,
                      const WallReach& reach) {
    if (clearly_apart(p, reach, wall)) return p;
    const Vec2 a{half.x + p.x, half.y + p.y};  // front point
    const Vec2 b{p.x - half.x, p.y - half.y};  // back point
    const Vec2 d{b.x - a.x, b.y - a.y};
    const double l2 = d.x * d.x + d.y * d.y;
    const double right = wall.x + wall.w;
    const double bottom = wall.y + wall.h;

    // Ties go to the earlier candidate, so this order is part of the behaviour.
    const Vec2 candidates[6] = {
        a,
        b,
        nearest_on_segment(a, d, l2, {wall.x, wall.y}),
        nearest_on_segment(a, d, l2, {right, wall.y}),
        nearest_on_segment(a, d, l2, {right, bottom}),
        nearest_on_segment(a, d, l2, {wall.x, bottom}),
    };
    Vec2 point;
    Vec2 on_wall;
    double best = 0.0;
    for (int i = 0; i < 6; ++i) {
        const Vec2 q = clamp_into(wall, candidates[i]);
        const double dx = candidates[i].x - q.x;
        const double dy = candidates[i].y - q.y;
        const double d2 = dx * dx + dy * dy;
        if (i == 0 || d2 < best) {
            best = d2;
            point = candidates[i];
            on_wall = q;
        }
    }
    if (!(best < r * r)) return p;

    Vec2 n;
    if (best > GEOM_EPSILON) {
        const double len = std::sqrt(best);
        n = {(point.x - on_wall.x) / len, (point.y - on_wall.y) / len};
    } else {
        // The point is inside the wall: leave through the nearest side, by r from the point.
        n = outward_normal(nearest_side(wall, point));
        on_wall = point;
    }
    p = {p.x + ((r * n.x + on_wall.x) - point.x), p.y + ((r * n.y + on_wall.y) - point.y)};
    stop_inward_motion(car, n);
    return p;
}

}  // namespace

Vec2 keep_out_of_walls(Car& car, Vec2 p, double c2, double s2, const Map& map,
                       const StepContext& ctx) {
    const double r = ctx.config.car_radius;
    const Vec2 half{ctx.half_length * c2, ctx.half_length * s2};
    const WallReach reach = wall_reach(half, r, ctx.quick_rejections);
    for (const Rect& wall : map.walls) p = push_out_of_wall(car, p, half, wall, r, reach);
    return p;
}

Vec2 keep_out_of_ramp_sides(Car& car, Vec2 p, const Map& map, const StepContext& ctx) {
    const double r = ctx.config.car_radius;
    for (const Ramp& ramp : map.ramps) {
        if (!contains(ramp.rect, p)) continue;
        const double surface = ramp_surface(ramp, p);
        if (!(car.z < surface + (-RAMP_SIDE_DEPTH))) continue;  // low enough to drive onto
        const Rect& rect = ramp.rect;
        const Side side = nearest_side(rect, p);
        switch (side) {
            case Side::Left: p.x = rect.x - r; break;
            case Side::Right: p.x = rect.x + rect.w + r; break;
            case Side::Top: p.y = rect.y - r; break;
            case Side::Bottom: p.y = rect.y + rect.h + r; break;
        }
        stop_inward_motion(car, outward_normal(side));
    }
    return p;
}

void meet_surroundings(Car& car, const Map& map, const DriveResult& moved, const StepContext& ctx) {
    Vec2 p = keep_out_of_walls(car, moved.moved, moved.c2, moved.s2, map, ctx);
    p = keep_out_of_ramp_sides(car, p, map, ctx);
    car.pos = p;
}

}  // namespace Sim
