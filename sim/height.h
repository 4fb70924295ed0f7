#pragma once

#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/step_context.h"

namespace Sim {

// Vertical motion after the car's horizontal position is settled: near the ground the car snaps
// onto it (its vertical speed following the ground, so a car leaving a ramp's top keeps climbing),
// higher up it falls under gravity, and touching the ground is a landing.
void update_height(Car& car, const Map& map, const StepContext& ctx);

// A landing with vertical speed `vz`: a hard one sets the car spinning, a harder one hurts it.
void apply_landing(Car& car, double vz, const StepContext& ctx);

}  // namespace Sim
