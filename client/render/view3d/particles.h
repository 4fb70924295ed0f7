#pragma once

// The particle physics of the 3-D view's effects: each particle flies, slows, falls under
// gravity, bounces on its floor until it comes to rest, and is pushed out of any building it
// flies into. Renderer3D::step_particles runs it over the renderer's particles; no raylib calls.
// Every particle is tested against every wall: with 2,000 particles and 200 buildings a step
// takes about 0.4 ms (bench/client), well inside a frame, so no spatial index earns its keep.

#include "client/render/view3d/renderer3d.h"
#include "sim/types.h"

namespace Client {

// 1/s: horizontal velocity decays by exp(-PARTICLE_DAMPING dt) per step.
inline constexpr double PARTICLE_DAMPING = 1.6;
// u/s²: downward acceleration.
inline constexpr double PARTICLE_GRAVITY = 800;
// Share of the speed kept when pushed out of a wall, and of the vertical speed on a bounce.
inline constexpr double WALL_BOUNCE = 0.6;
inline constexpr double FLOOR_BOUNCE = 0.5;
// u/s: bounces slower than this stop.
inline constexpr double REST_SPEED = 30;

}  // namespace Client
