#pragma once

#include <cstdint>
#include <optional>

#include "sim/game_state.h"
#include "sim/step_context.h"
#include "sim/types.h"

namespace Sim {

// Cars with a fire press launch a rocket along their turret from the muzzle.
void fire_rockets(GameState& state, const StepContext& ctx);

// Every rocket moves one tick. Outside the arena it only fades out; inside it explodes where its
// path enters a wall, or on the first car it touches; either way it splashes and disappears.
void fly_rockets(GameState& state, const StepContext& ctx);

// Where the segment from `origin` to `origin + delta` enters `wall`, as a fraction of the segment
// (0 when the origin already lies in it); none when it misses.
std::optional<double> wall_entry(Vec2 origin, Vec2 delta, const Rect& wall);

// Blast damage falling off linearly with the distance from `centre` to each car's centre, to every
// car in play and unprotected except `spared` (the owner and its team are not spared).
void splash(GameState& state, Vec2 centre, int32_t owner, std::optional<int32_t> spared,
            const StepContext& ctx);

// The rockets phase: firing, then flight.
void run_rockets(GameState& state, const StepContext& ctx);

}  // namespace Sim
