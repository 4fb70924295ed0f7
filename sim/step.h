#pragma once

#include "sim/config.h"
#include "sim/game_state.h"
#include "sim/types.h"

namespace Sim {

// Advances the state by one tick of `dt` seconds (the client always passes TICK_DT) with one
// car's input; every other car drives with the neutral input. Never fails on valid data.
void step(GameState& state, const Input& input, double dt, const Config& config);

}  // namespace Sim
