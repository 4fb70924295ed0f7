#pragma once

#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/step_context.h"

namespace Sim {

// A car leaving play drops its flag where it is; the flag's `dropped_by` is left alone.
void drop_carried_flag(GameState& state, Car& car);

// Carried flags follow their carriers or are dropped by key; free flags are released from their
// dropper, returned by their own team or taken by an enemy.
void update_flags(GameState& state, const StepContext& ctx);

// Carriers standing in their own team's base score, and the carried flag goes home.
void score_captures(GameState& state);

}  // namespace Sim
