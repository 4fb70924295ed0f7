#pragma once

// The pieces of the 2-D map's picture, in world units, into a begun 2-D mode. Painter's order:
// floor, bases, walls, flags, cars; a later piece covers an earlier one.

#include <cstdint>
#include <vector>

#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/ordered_table.h"

namespace Client {

// The part of the world the camera shows, in world units.
struct WorldArea {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Floor, its grid (only the lines within `visible`) and the arena's border.
void draw_floor(const Sim::Map& map, const WorldArea& visible);
// Each base as a faint fill in its team's colour with a solid outline, in the map's order.
void draw_bases(const Sim::Map& map);
// Walls, in the map's order.
void draw_walls(const Sim::Map& map);
// Every flag's home ring; a flag not carried also as a disc where it is (solid at home, a
// team-coloured centre in a white ring elsewhere). A carried flag shows only over its carrier.
void draw_flags(const std::vector<Sim::Flag>& flags);
// Cars in table order, with their lights and the flag they carry; `time` makes protected cars
// blink.
void draw_cars(const Sim::OrderedTable<int32_t, Sim::Car>& cars, double time);

}  // namespace Client
