#pragma once

// The bots' driving. The step drives every car but the player's with the neutral input, so the
// server steers its bots itself: before each step it points every bot in play a little ahead
// along its circle and sets it going at the route's speed. The client predicts none of this; it
// only sees the bots move from snapshot to snapshot.

#include <vector>

#include "sim/game_state.h"
#include "tests/server/arena.h"

namespace TestServer {

void drive_bots(Sim::GameState& world, const std::vector<BotRoute>& routes);

}  // namespace TestServer
