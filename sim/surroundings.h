#pragma once

#include "sim/driving.h"
#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/step_context.h"
#include "sim/types.h"

namespace Sim {

enum class Side { Left, Right, Top, Bottom };

// The side of `rect` whose edge is nearest to p, by the gaps p.x - x, x + w - p.x, p.y - y and
// y + h - p.y; equal gaps prefer left, then right, then top, then bottom.
Side nearest_side(const Rect& rect, Vec2 p);

// Unit vector pointing out of a rectangle through `side`.
Vec2 outward_normal(Side side);

// Keeps the capsule of a car centred at p, facing (c2, s2), out of every wall in list order, each
// wall seeing the pushes of the ones before. Removes the velocity into a wall and adds it to the
// car's impact. Returns the pushed centre.
Vec2 keep_out_of_walls(Car& car, Vec2 p, double c2, double s2, const Map& map,
                       const StepContext& ctx);

// Ramps whose surface at p stands too far above the car's height act as solid blocks: the car is
// put just outside the nearest side. Same velocity and impact rule as walls. Returns the new p.
Vec2 keep_out_of_ramp_sides(Car& car, Vec2 p, const Map& map, const StepContext& ctx);

// Walls, then ramp sides, for the position driving produced; stores the result in `pos`.
void meet_surroundings(Car& car, const Map& map, const DriveResult& moved, const StepContext& ctx);

}  // namespace Sim
