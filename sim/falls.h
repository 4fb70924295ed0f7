#pragma once

#include "sim/game_state.h"
#include "sim/step_context.h"

namespace Sim {

// Cars in play whose centre left the arena fall (whatever their health); the others without
// health are wrecked. Either way a carried flag is dropped where the car is.
void settle_falls_and_wrecks(GameState& state, const StepContext& ctx);

}  // namespace Sim
