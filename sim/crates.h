#pragma once

#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/step_context.h"

namespace Sim {

// Crates coming down descend; landed crates age (not in the tick they land).
void descend_and_age_crates(GameState& state, const StepContext& ctx);

// Landed crates past their life and grace time disappear.
void expire_crates(GameState& state, const StepContext& ctx);

// Each landed crate goes to the first car in `cars` order that is in play, not full for its item
// and within reach; a full car leaves it to the next one, even a farther one.
void pick_up_crates(GameState& state, const StepContext& ctx);

// A car that cannot take any more of what the crate holds.
bool is_full_for(const Car& car, CrateItem item);

// The crates phase: descent and ageing, expiry, pick-up.
void run_crates(GameState& state, const StepContext& ctx);

}  // namespace Sim
