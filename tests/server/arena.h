#pragma once

// The test arena: a 6000 × 4000 city block with team bases in the corners, a few buildings and
// two ramps. The player's car starts in an open square in the west, facing east; the bots drive
// circles in the east, so a test can drive the player's car for seconds without meeting anything
// it cannot predict. Bot 1 (car 2) starts in the clear line of fire north-east of the player.

#include <cstdint>
#include <vector>

#include "proto/welcome.h"
#include "sim/types.h"

namespace TestServer {

inline constexpr int32_t PLAYER_CAR_ID = 1;
inline constexpr double ARENA_WIDTH = 6000.0;
inline constexpr double ARENA_HEIGHT = 4000.0;
inline constexpr Sim::Vec2 PLAYER_START{1500.0, 2000.0};

// The path of one bot: a circle driven at a fixed speed with its angle about the centre growing,
// starting at its westernmost point.
struct BotRoute {
    int32_t car_id = 0;
    Sim::Vec2 centre;
    double radius = 250.0;  // u
    double speed = 250.0;   // u/s
};

struct ArenaLayout {
    int teams = 2;  // 2 to 4
    int bots = 2;   // 0 to 15
    // Above 0: bot 1 (car 2) is parked this far east of the player's start, facing it, in the
    // player's line of fire and in the chase camera's view; it has no route and is never driven.
    double bot_ahead = 0.0;
};

// The bots' routes, one per driven bot, car ids 2 and up.
std::vector<BotRoute> bot_routes(const ArenaLayout& layout);

// The welcome of a round: the arena, the player's car (team 0) and the bots at the start of
// their routes (teams 1, 2, ... in turn), all at full health, unprotected and at rest.
Proto::Welcome make_welcome(const ArenaLayout& layout, int32_t round);

// Where crates come down, in turn; all of them away from the player's square.
const std::vector<Sim::Vec2>& crate_spots();

}  // namespace TestServer
