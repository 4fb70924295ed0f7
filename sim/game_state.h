#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/entities.h"
#include "sim/ordered_table.h"
#include "sim/types.h"

namespace Proto {
struct Welcome;
}

namespace Sim {

// The static arena. Nothing changes it once built, so every copy of a state shares one.
struct Map {
    double width = 0.0;   // the arena is the closed rectangle [0, width] x [0, height]
    double height = 0.0;
    std::vector<Rect> walls;          // buildings; solid for cars and rockets
    OrderedTable<int32_t, Rect> bases;  // team -> capture area and respawn anchor
    std::vector<Ramp> ramps;

    friend bool operator==(const Map&, const Map&) = default;
};

// The whole simulation state at one tick. The step mutates it in place.
struct GameState {
    std::shared_ptr<const Map> map;
    OrderedTable<int32_t, Car> cars;  // its order decides every first-car rule of the step
    std::vector<Flag> flags;
    OrderedTable<int32_t, int32_t> scores;  // captures per team; missing means 0
    int64_t tick = 0;
    std::vector<Mine> mines;  // in laying order
    int32_t next_mine_id = 1;
    std::vector<Rocket> rockets;  // in firing order
    int32_t next_rocket_id = 1;
    std::vector<Crate> crates;  // only the server creates crates
    int32_t next_crate_id = 1;

    // The starting world of a round, defined with the protocol (korvane_proto). Throws std::runtime_error("Invalid Int32: \"...\"") when a
    // base or flag-home key is not a decimal 32-bit integer.
    static GameState from_welcome(const Proto::Welcome& welcome);

    // An independent duplicate sharing the map. The credit fields `last_hit_by` of cars and
    // `returned_by` of flags are left none: only the step writes them and no reader of a copy
    // uses them. (The plain C++ copy constructor keeps them; the session uses this one.)
    GameState copy() const;

    Car* car(int32_t id) { return cars.find(id); }
    const Car* car(int32_t id) const { return cars.find(id); }
};

}  // namespace Sim
