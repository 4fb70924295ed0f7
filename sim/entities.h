#pragma once

#include <cstdint>
#include <optional>

#include "sim/caps.h"
#include "sim/types.h"

namespace Sim {

// Entities refer to each other only by id or team number, never by reference.

struct Car {
    int32_t id = 0;
    int32_t team = 0;
    Vec2 pos;
    double heading = 0.0;  // body direction, rad
    double turret = 0.0;   // turret world angle, rad
    Vec2 vel;
    std::optional<int32_t> carrying;  // team of the carried flag
    double z = 0.0;                   // height above the ground plane
    double vz = 0.0;
    bool airborne = false;  // kept by the step only; never on the wire
    double impact = 0.0;    // impact speed counted in the current tick
    double health = MAX_HEALTH;
    double avel = 0.0;        // yaw rate, rad/s
    double respawn_in = 0.0;  // above 0: out of play (wrecked or fallen)
    double protect = 0.0;     // seconds of spawn protection left
    int32_t nitro = MAX_NITRO;
    double nitro_time = 0.0;  // seconds of boost left
    int32_t mines = MAX_MINES;
    int32_t rockets = MAX_ROCKETS;
    bool fell = false;
    std::optional<int32_t> last_hit_by;

    Car() = default;
    Car(int32_t id_, int32_t team_) : id(id_), team(team_) {}

    bool in_play() const { return respawn_in <= 0.0; }

    friend bool operator==(const Car&, const Car&) = default;
};

struct Flag {
    int32_t team = 0;
    Vec2 home;
    Vec2 pos;
    std::optional<int32_t> carrier;  // id of the carrying car
    bool at_home = true;
    std::optional<int32_t> returned_by;
    std::optional<int32_t> dropped_by;  // may not take it again until released

    friend bool operator==(const Flag&, const Flag&) = default;
};

struct Mine {
    int32_t id = 0;
    int32_t team = 0;
    int32_t owner = 0;
    Vec2 pos;
    bool armed = false;  // an unarmed mine spares its owner

    friend bool operator==(const Mine&, const Mine&) = default;
};

struct Rocket {
    int32_t id = 0;
    int32_t team = 0;
    int32_t owner = 0;
    Vec2 pos;
    Vec2 vel;
    double fade = 0.0;  // fraction of its life outside the arena used up

    friend bool operator==(const Rocket&, const Rocket&) = default;
};

struct Crate {
    int32_t id = 0;
    CrateItem item = CrateItem::Rockets;
    Vec2 pos;
    double drop_height = 0.0;  // height while coming down, 0 once landed
    double age = 0.0;          // seconds since landing

    friend bool operator==(const Crate&, const Crate&) = default;
};

}  // namespace Sim
