#pragma once

// Small builders for simulation tests: an arena, a state on it, cars placed by hand, and a step
// context for running one phase on its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "sim/config.h"
#include "sim/constants.h"
#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/step.h"
#include "sim/step_context.h"
#include "sim/types.h"

namespace SimTest {

// An arena under construction; `build` freezes it into the shared map a state refers to.
struct ArenaBuilder {
    Sim::Map map;

    explicit ArenaBuilder(double width = 2000.0, double height = 2000.0) {
        map.width = width;
        map.height = height;
    }
    ArenaBuilder& wall(double x, double y, double w, double h) {
        map.walls.push_back({x, y, w, h});
        return *this;
    }
    ArenaBuilder& ramp(Sim::Rect rect, double height, bool axis_x, bool ascending) {
        map.ramps.push_back({rect, height, axis_x, ascending});
        return *this;
    }
    ArenaBuilder& base(int32_t team, double x, double y, double w, double h) {
        map.bases.set(team, {x, y, w, h});
        return *this;
    }
    std::shared_ptr<const Sim::Map> build() const { return std::make_shared<const Sim::Map>(map); }
};

// Room made up front so that the references add_car and add_flag return stay valid while a test
// adds more (up to these counts).
inline constexpr std::size_t kRoomForCars = 64;
inline constexpr std::size_t kRoomForFlags = 8;

// A fresh state on `map`: tick 0, no cars, flags, scores or weapons, counters at 1.
inline Sim::GameState make_state(std::shared_ptr<const Sim::Map> map) {
    Sim::GameState state;
    state.map = std::move(map);
    state.cars.reserve(kRoomForCars);
    state.flags.reserve(kRoomForFlags);
    return state;
}

inline Sim::GameState make_state(const ArenaBuilder& arena = ArenaBuilder()) {
    return make_state(arena.build());
}

// A new car (full health and ammunition) written into the state's table; returns the stored car.
inline Sim::Car& add_car(Sim::GameState& state, int32_t id, int32_t team, Sim::Vec2 pos,
                         double heading = 0.0, Sim::Vec2 vel = {}) {
    Sim::Car car(id, team);
    car.pos = pos;
    car.heading = heading;
    car.vel = vel;
    return state.cars.set(id, car);
}

inline Sim::Flag& add_flag(Sim::GameState& state, int32_t team, Sim::Vec2 home) {
    Sim::Flag flag;
    flag.team = team;
    flag.home = home;
    flag.pos = home;
    state.flags.push_back(flag);
    return state.flags.back();
}

// Puts the flag in the car's hands, both sides of the link set.
inline void give_flag(Sim::Car& car, Sim::Flag& flag) {
    flag.carrier = car.id;
    flag.at_home = false;
    car.carrying = flag.team;
}

// Everything one phase needs to run outside a full step. Not copyable: the context refers to the
// config and the input table held here.
struct PhaseEnv {
    Sim::Config config;
    Sim::InputTable inputs;
    Sim::StepContext ctx;

    explicit PhaseEnv(Sim::Input input = {}, int64_t tick = 0, Sim::Config cfg = {},
                      double dt = Sim::TICK_DT)
        : config(cfg), inputs(input), ctx(config, inputs, dt, tick) {}
    PhaseEnv(const PhaseEnv&) = delete;
    PhaseEnv& operator=(const PhaseEnv&) = delete;
};

// An input for one car, every control neutral until the test sets it.
inline Sim::Input input_for(int32_t car_id) {
    Sim::Input input;
    input.car_id = car_id;
    return input;
}

// Field-by-field equality of two states, the arena compared by value.
inline bool same_state(const Sim::GameState& a, const Sim::GameState& b) {
    const bool maps_equal = a.map == b.map || (a.map && b.map && *a.map == *b.map);
    return maps_equal && a.cars == b.cars && a.flags == b.flags && a.scores == b.scores &&
           a.tick == b.tick && a.mines == b.mines && a.next_mine_id == b.next_mine_id &&
           a.rockets == b.rockets && a.next_rocket_id == b.next_rocket_id &&
           a.crates == b.crates && a.next_crate_id == b.next_crate_id;
}

}  // namespace SimTest
