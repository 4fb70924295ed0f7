// Cost of one simulation step in two arenas: 16 cars driving and steering among walls and ramps,
// and the same with mines, rockets, crates and flags in play. Each iteration steps a fresh copy
// of the arena through a fixed run of ticks; "step" reports the time per step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "sim/config.h"
#include "sim/constants.h"
#include "sim/game_state.h"
#include "sim/step.h"

namespace {

constexpr int kCars = 16;
// 2 s of play: long enough for contacts and hits, short enough that the cars, which get the one
// input of a step in turn and coast in between, are still moving at its end.
constexpr int kTicksPerRun = 60;

std::shared_ptr<const Sim::Map> busy_map() {
    auto map = std::make_shared<Sim::Map>();
    map->width = 2400.0;
    map->height = 1600.0;
    // Buildings along the edges and a few blocks inside.
    map->walls = {
        {0.0, 0.0, 2400.0, 40.0},     {0.0, 1560.0, 2400.0, 40.0}, {0.0, 0.0, 40.0, 1600.0},
        {2360.0, 0.0, 40.0, 1600.0},  {500.0, 300.0, 200.0, 120.0}, {1700.0, 300.0, 200.0, 120.0},
        {500.0, 1180.0, 200.0, 120.0}, {1700.0, 1180.0, 200.0, 120.0}, {1100.0, 650.0, 200.0, 300.0},
        {850.0, 200.0, 60.0, 300.0},  {1490.0, 1100.0, 60.0, 300.0},
    };
    map->ramps = {
        {{300.0, 700.0, 240.0, 160.0}, 90.0, true, true},
        {{1860.0, 700.0, 240.0, 160.0}, 90.0, true, false},
        {{1000.0, 200.0, 160.0, 240.0}, 120.0, false, true},
        {{1240.0, 1160.0, 160.0, 240.0}, 120.0, false, false},
    };
    map->bases.set(0, {80.0, 80.0, 200.0, 200.0});
    map->bases.set(1, {2120.0, 1320.0, 200.0, 200.0});
    map->bases.set(2, {2120.0, 80.0, 200.0, 200.0});
    map->bases.set(3, {80.0, 1320.0, 200.0, 200.0});
    return map;
}

Sim::GameState busy_state() {
    Sim::GameState state;
    state.map = busy_map();
    for (int i = 0; i < kCars; ++i) {
        Sim::Car car(i + 1, i % 4);
        // Two loose rings of cars heading around the arena centre, close enough to meet.
        const double a = 6.283185307179586 * i / kCars;
        const double radius = i % 2 == 0 ? 450.0 : 560.0;
        car.pos = {1200.0 + radius * std::cos(a), 800.0 + 0.9 * radius * std::sin(a)};
        car.heading = a + 1.5707963267948966;
        car.vel = {500.0 * std::cos(car.heading), 500.0 * std::sin(car.heading)};
        state.cars.set(car.id, car);
    }
    return state;
}

Sim::GameState armed_state() {
    Sim::GameState state = busy_state();
    // Flags stand on the cars' rings, so that they are taken, carried and dropped.
    const Sim::Vec2 homes[4] = {{750.0, 800.0}, {1650.0, 800.0}, {1200.0, 395.0}, {1200.0, 1205.0}};
    for (int team = 0; team < 4; ++team) {
        Sim::Flag flag;
        flag.team = team;
        flag.home = homes[team];
        flag.pos = flag.home;
        state.flags.push_back(flag);
    }
    for (int i = 0; i < 30; ++i) {
        const Sim::Vec2 pos{200.0 + 67.0 * i, 500.0 + 23.0 * (i % 29)};
        state.mines.push_back({state.next_mine_id++, i % 4, 1 + i % kCars, pos, true});
    }
    for (int i = 0; i < 20; ++i) {
        Sim::Crate crate;
        crate.id = state.next_crate_id++;
        crate.item = static_cast<Sim::CrateItem>(i % 4);
        crate.pos = {150.0 + 105.0 * i, 300.0 + 47.0 * (i % 21)};
        crate.drop_height = i % 3 == 0 ? 200.0 : 0.0;
        state.crates.push_back(crate);
    }
    // Most cars carry little, so that crates are taken.
    for (auto& [id, car] : state.cars) {
        car.rockets = 8 + id % 12;
        car.mines = id % 5;
    }
    return state;
}

// The car whose input this tick carries: every car drives in turn, all of them steering.
Sim::Input input_for_tick(int tick, bool weapons) {
    Sim::Input input;
    input.car_id = 1 + tick % kCars;
    input.throttle = 1.0;
    input.steer = std::sin(0.07 * tick + input.car_id);
    input.handbrake = tick % 23 == 0;
    input.aim = 0.05 * tick;
    if (weapons) {
        input.fire = true;
        input.drop_mine = tick % 7 == 0;
        input.nitro = tick % 40 == 0;
        input.drop_flag = tick % 45 == 0;
    }
    return input;
}

void run(benchmark::State& bench, const Sim::GameState& start, bool weapons) {
    const Sim::Config config;
    for (auto _ : bench) {
        Sim::GameState state = start;
        for (int tick = 0; tick < kTicksPerRun; ++tick)
            Sim::step(state, input_for_tick(tick, weapons), Sim::TICK_DT, config);
        benchmark::DoNotOptimize(state);
    }
    bench.counters["step"] = benchmark::Counter(
        static_cast<double>(kTicksPerRun), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

void BM_StepBusyArena(benchmark::State& bench) { run(bench, busy_state(), false); }
void BM_StepWeaponsAndFlags(benchmark::State& bench) { run(bench, armed_state(), true); }

}  // namespace

BENCHMARK(BM_StepBusyArena)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepWeaponsAndFlags)->Unit(benchmark::kMicrosecond);
