// CPU work of the 3-D view's moving things in a busy arena: 16 cars, 20 mines, 20 rockets,
// 10 crates, 200 buildings and about 2,000 live particles (some thirty bursts at once). No window:
// these are the parts of a frame that run on the processor before and between the draw calls.
//   ParticleStep        one step of every particle (1/60 s) against every building
//   EffectsPass         the effects pass over an unchanged busy view (caches kept up to date)
//   EffectsPassVanish   the same while every mine, rocket and crate vanishes and comes back
//   CarPassDecisions    per car: what shows, the suspension step, the pose of a sinking car

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/render/effects_random.h"
#include "client/render/view3d/car_look.h"
#include "client/render/view3d/entity_look.h"
#include "client/render/view3d/renderer3d.h"
#include "sim/config.h"
#include "sim/game_state.h"

namespace {

using Client::Renderer3D;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBursts = 31;

std::shared_ptr<const Sim::Map> busy_map() {
    auto map = std::make_shared<Sim::Map>();
    map->width = 4800;
    map->height = 3600;
    Client::Pcg32 random(0x5eed);
    // 200 blocks of 60..260 on a side, scattered over the arena.
    for (int i = 0; i < 200; ++i) {
        const double w = 60 + 200 * random.uniform();
        const double h = 60 + 200 * random.uniform();
        map->walls.push_back({random.uniform() * (map->width - w),
                              random.uniform() * (map->height - h), w, h});
    }
    map->ramps.push_back({{300, 700, 240, 160}, 90, true, true});
    map->ramps.push_back({{1860, 700, 240, 160}, 90, true, false});
    for (int team = 0; team < 4; ++team) map->bases.set(team, {100.0 + 1000 * team, 100, 200, 200});
    return map;
}

Sim::GameState busy_view() {
    Sim::GameState view;
    view.map = busy_map();
    Client::Pcg32 random(0xbeef);
    auto place = [&] { return Sim::Vec2{random.uniform() * 4800, random.uniform() * 3600}; };
    for (int i = 0; i < 16; ++i) {
        Sim::Car car(i + 1, i % 4);
        car.pos = place();
        car.heading = random.uniform() * 6;
        car.turret = random.uniform() * 6;
        car.vel = {200 * std::cos(car.heading), 200 * std::sin(car.heading)};
        if (i == 3) car.respawn_in = 2.5;  // wrecked
        if (i == 5) {
            car.respawn_in = 4;  // fallen and sinking
            car.fell = true;
        }
        if (i == 7) car.protect = 1;
        if (i == 9) car.carrying = 2;
        view.cars.set(car.id, car);
    }
    for (int i = 0; i < 20; ++i) view.mines.push_back({100 + i, i % 4, 1, place(), true});
    for (int i = 0; i < 20; ++i) {
        view.rockets.push_back({200 + i, i % 4, 1, place(), {1400, 0}, 0});
    }
    for (int i = 0; i < 10; ++i) {
        view.crates.push_back({300 + i, Sim::CrateItem(i % 4), place(), i < 3 ? 200.0 : 0.0,
                               double(i * 7)});
    }
    for (int team = 0; team < 4; ++team) {
        Sim::Flag flag;
        flag.team = team;
        flag.home = flag.pos = {150.0 + 1000 * team, 200};
        view.flags.push_back(flag);
    }
    return view;
}

// About 2,000 particles of bursts at random places, half a second into their flight, so that
// they are spread out, some against buildings, some bouncing and some at rest.
std::vector<Renderer3D::Particle> busy_particles(const Sim::Map& map) {
    Client::effects_random() = Client::Pcg32(0x1234);
    Renderer3D renderer;
    Client::Pcg32 places(0x777);
    for (int i = 0; i < kBursts; ++i) {
        renderer.spawn_burst(places.uniform() * map.width, places.uniform() * map.height,
                             {200, 100, 50, 255}, 0);
    }
    for (int i = 0; i < 30; ++i) renderer.step_particles(map, kFrame);
    // Top up to 2,000 with a fresh burst where they died.
    while (renderer.particles.size() < 2000) {
        renderer.spawn_burst(places.uniform() * map.width, places.uniform() * map.height,
                             {200, 100, 50, 255}, 0);
    }
    renderer.particles.resize(2000);
    return renderer.particles;
}

void BM_ParticleStep(benchmark::State& state) {
    const Sim::GameState view = busy_view();
    const std::vector<Renderer3D::Particle> start = busy_particles(*view.map);
    Renderer3D renderer;
    int frames = 0;
    for (auto _ : state) {
        // A second of steps from the same start, so that the count stays near 2,000.
        if (frames % 60 == 0) {
            state.PauseTiming();
            renderer.particles = start;
            state.ResumeTiming();
        }
        ++frames;
        renderer.step_particles(*view.map, kFrame);
        benchmark::DoNotOptimize(renderer.particles.data());
    }
    state.counters["particles"] = double(start.size());
    state.counters["walls"] = double(view.map->walls.size());
}
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);

void BM_EffectsPass(benchmark::State& state) {
    const Sim::GameState view = busy_view();
    const Sim::Config config;
    Renderer3D renderer;
    const Sim::Car* own = view.car(1);
    renderer.update_effects(view, own, config);
    for (auto _ : state) {
        renderer.update_effects(view, own, config);
        renderer.particles.clear();
        benchmark::DoNotOptimize(renderer.shake);
    }
}
BENCHMARK(BM_EffectsPass)->Unit(benchmark::kMicrosecond);

void BM_EffectsPassVanish(benchmark::State& state) {
    const Sim::GameState full = busy_view();
    Sim::GameState empty = full;
    empty.mines.clear();
    empty.rockets.clear();
    empty.crates.clear();
    const Sim::Config config;
    Renderer3D renderer;
    bool odd = false;
    for (auto _ : state) {
        const Sim::GameState& view = odd ? empty : full;
        renderer.update_effects(view, view.car(1), config);
        odd = !odd;
        state.PauseTiming();
        renderer.particles.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EffectsPassVanish)->Unit(benchmark::kMicrosecond);

void BM_CarPassDecisions(benchmark::State& state) {
    const Sim::GameState view = busy_view();
    const Sim::Config config;
    Renderer3D renderer;
    Client::Pcg32 random(99);
    double time = 100;
    for (auto _ : state) {
        time += kFrame;
        for (const auto& [id, car] : view.cars) {
            switch (Client::car_look(car, config, time)) {
                case Client::CarLook::Hidden: break;
                case Client::CarLook::Sinking:
                    benchmark::DoNotOptimize(Client::fallen_pose(car, config));
                    break;
                case Client::CarLook::InPlay: {
                    Renderer3D::Suspension* susp = renderer.suspensions.find(id);
                    if (susp == nullptr) susp = &renderer.suspensions.set(id, {});
                    Renderer3D::update_suspension(*susp, car, *view.map, kFrame, random);
                    break;
                }
            }
        }
        for (const Sim::Rocket& rocket : view.rockets) {
            benchmark::DoNotOptimize(Client::rocket_look(rocket));
        }
        for (const Sim::Crate& crate : view.crates) {
            benchmark::DoNotOptimize(Client::crate_shown(crate, config.crate_life, time));
        }
    }
}
BENCHMARK(BM_CarPassDecisions)->Unit(benchmark::kMicrosecond);

}  // namespace
