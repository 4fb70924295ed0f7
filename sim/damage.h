#pragma once

#include <cstdint>

#include "sim/entities.h"
#include "sim/step_context.h"

namespace Sim {

// Health never drops below 0; the damage is credited to `credit` (a car id, the car's own for
// falls, hard landings and impacts against walls or ramp sides).
void deal_damage(Car& car, double amount, int32_t credit);

// Last step of a car's own update: an impact below the threshold is forgotten, one at or above
// it hurts an unprotected car and stays recorded even on a protected one.
void apply_impact_damage(Car& car, const StepContext& ctx);

}  // namespace Sim
