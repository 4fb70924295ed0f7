#pragma once

#include "sim/game_state.h"
#include "sim/step_context.h"

namespace Sim {

// Cars with a mine press lay one where they stand.
void lay_mines(GameState& state, const StepContext& ctx);

// A mine arms once its owner's capsule has left its reach (or the owner is gone); until then it
// spares the owner.
void arm_mines(GameState& state, const StepContext& ctx);

// Each mine goes off under the first car in `cars` order that may set it off, hurting that car
// only, and disappears.
void trigger_mines(GameState& state, const StepContext& ctx);

// The mines phase: laying, arming, triggering.
void run_mines(GameState& state, const StepContext& ctx);

}  // namespace Sim
