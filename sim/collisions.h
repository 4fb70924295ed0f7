#pragma once

#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/step_context.h"
#include "sim/types.h"

namespace Sim {

// Nearest points of two cars' capsule segments: `on_first` on the first car's, `on_second` on the
// second car's.
struct SegmentPoints {
    Vec2 on_first;
    Vec2 on_second;
};
SegmentPoints closest_between_segments(const Car& first, const Car& second, double half_length);

// Car-to-car contacts among the cars in play: one impulse pass over all pairs for contacts that
// are new this tick (damage, impulse, spin), then the push-apart passes.
void collide_cars(GameState& state, const StepContext& ctx);

}  // namespace Sim
