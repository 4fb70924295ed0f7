#pragma once

#include "sim/config.h"
#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/types.h"

namespace Sim {

// Closed containment: a point on an edge is inside.
inline bool contains(const Rect& r, Vec2 p) {
    return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h;
}

// Half-length of the segment at the core of a car's capsule; 0 makes the capsule a circle.
double capsule_half_length(const Config& config);

// The point of the car's capsule segment nearest to p (compare its squared distance to p with a
// squared reach).
Vec2 closest_on_capsule(const Car& car, Vec2 p, double half_length);

// Surface height of a ramp at a point inside its rectangle.
double ramp_surface(const Ramp& ramp, Vec2 p);

// Height of the ground under p: the highest ramp surface covering it, or 0.
double ground_height(const Map& map, Vec2 p);

}  // namespace Sim
