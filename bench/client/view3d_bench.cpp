// Whole 3-D frames in a small window on the X display of DISPLAY (Xvfb and Mesa's software
// OpenGL when run by hand): the main thread's CPU time per frame (the CPU column), the frame
// rate the rasteriser reaches (from the wall time), and the draw calls per frame. Run:
//   Xvfb :25 & DISPLAY=:25 build/bench/korvane_client_bench --benchmark_filter=View3D
// KORVANE_BENCH_WINDOW=1280x720 draws in a window of the program's own size instead of 640x360.

#include <raylib.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "client/render/renderer.h"
#include "client/render/view3d/renderer3d.h"

// raylib's GL loader keeps its entry points as global pointers; counting wrappers go in their
// place while a frame is measured. (OpenGL's own types: unsigned int, int, const void*.)
extern "C" {
extern void (*glad_glDrawArrays)(unsigned int, int, int);
extern void (*glad_glDrawElements)(unsigned int, int, unsigned int, const void*);
extern void (*glad_glDrawArraysInstanced)(unsigned int, int, int, int);
extern void (*glad_glDrawElementsInstanced)(unsigned int, int, unsigned int, const void*, int);
}

namespace {

constexpr int SMALL_WIDTH = 640;
constexpr int SMALL_HEIGHT = 360;
constexpr int32_t OWN_CAR = 1;

long draw_calls = 0;
// False: draws are counted but not handed to the driver, so the CPU column shows the program's
// own work per frame (and the driver's state changes) without the software rasteriser's, which
// a real graphics card takes off the main thread.
bool forward_draws = true;
void (*real_draw_arrays)(unsigned int, int, int) = nullptr;
void (*real_draw_elements)(unsigned int, int, unsigned int, const void*) = nullptr;
void (*real_draw_arrays_instanced)(unsigned int, int, int, int) = nullptr;
void (*real_draw_elements_instanced)(unsigned int, int, unsigned int, const void*, int) = nullptr;

void counted_draw_arrays(unsigned int mode, int first, int count) {
    ++draw_calls;
    if (forward_draws) real_draw_arrays(mode, first, count);
}
void counted_draw_elements(unsigned int mode, int count, unsigned int type, const void* indices) {
    ++draw_calls;
    if (forward_draws) real_draw_elements(mode, count, type, indices);
}
void counted_draw_arrays_instanced(unsigned int mode, int first, int count, int instances) {
    ++draw_calls;
    if (forward_draws) real_draw_arrays_instanced(mode, first, count, instances);
}
void counted_draw_elements_instanced(unsigned int mode, int count, unsigned int type,
                                     const void* indices, int instances) {
    ++draw_calls;
    if (forward_draws) real_draw_elements_instanced(mode, count, type, indices, instances);
}

// The window and both renderers, made once for every benchmark of the program.
struct Window3D {
    Window3D() {
        int width = SMALL_WIDTH, height = SMALL_HEIGHT;
        if (const char* size = std::getenv("KORVANE_BENCH_WINDOW")) {
            std::sscanf(size, "%dx%d", &width, &height);
        }
        SetTraceLogLevel(LOG_NONE);
        InitWindow(width, height, "Korvane bench");
        if (!IsWindowReady()) return;
        hud = std::make_unique<Client::Renderer>(GetFontDefault());
        view3d.setup(*hud);
        real_draw_arrays = glad_glDrawArrays;
        real_draw_elements = glad_glDrawElements;
        real_draw_arrays_instanced = glad_glDrawArraysInstanced;
        real_draw_elements_instanced = glad_glDrawElementsInstanced;
        glad_glDrawArrays = counted_draw_arrays;
        glad_glDrawElements = counted_draw_elements;
        if (real_draw_arrays_instanced) glad_glDrawArraysInstanced = counted_draw_arrays_instanced;
        if (real_draw_elements_instanced) {
            glad_glDrawElementsInstanced = counted_draw_elements_instanced;
        }
    }
    std::unique_ptr<Client::Renderer> hud;
    Client::Renderer3D view3d;
};

Window3D* window() {
    static Window3D* w = [] {
        const char* display = std::getenv("DISPLAY");
        return display && *display ? new Window3D() : nullptr;
    }();
    return w && w->hud ? w : nullptr;
}

Sim::Car car_at(int32_t id, int32_t team, double x, double y) {
    Sim::Car car(id, team);
    car.pos = {x, y};
    return car;
}

// The loopback test server's arena: 6000 × 4000, five buildings, two ramps, two bases.
Sim::GameState default_arena() {
    auto map = std::make_shared<Sim::Map>();
    map->width = 6000;
    map->height = 4000;
    map->walls = {{700, 600, 300, 300},
                  {700, 3100, 300, 300},
                  {2600, 3000, 400, 300},
                  {2800, 200, 200, 300},
                  {3000, 1800, 200, 600}};
    map->bases.set(0, {0, 0, 400, 400});
    map->bases.set(1, {5600, 3600, 400, 400});
    map->ramps = {{{2600, 2300, 300, 150}, 60, true, true},
                  {{1200, 3250, 300, 150}, 80, false, false}};
    Sim::GameState view;
    view.map = map;
    view.cars.set(OWN_CAR, car_at(OWN_CAR, 0, 1500, 2000));
    view.cars.set(2, car_at(2, 1, 3550, 700));
    view.cars.set(3, car_at(3, 1, 4250, 700));
    return view;
}

// A city for 16 cars: 12000 × 8000, 200 buildings in a grid of blocks, 12 ramps, four bases.
Sim::GameState large_arena() {
    auto map = std::make_shared<Sim::Map>();
    map->width = 12000;
    map->height = 8000;
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 20; ++col) {
            const double w = 160 + (col * 37 + row * 11) % 140;
            const double h = 160 + (col * 13 + row * 29) % 140;
            map->walls.push_back({600.0 + col * 560, 700.0 + row * 700, w, h});
        }
    }
    for (int k = 0; k < 12; ++k) {
        map->ramps.push_back({{900.0 + k * 880, 420.0 + (k % 3) * 2800, 300, 150},
                              40.0 + 10 * (k % 4), k % 2 == 0, k % 3 == 0});
    }
    map->bases.set(0, {0, 0, 500, 500});
    map->bases.set(1, {11500, 7500, 500, 500});
    map->bases.set(2, {0, 7500, 500, 500});
    map->bases.set(3, {11500, 0, 500, 500});
    Sim::GameState view;
    view.map = map;
    for (int32_t id = 1; id <= 16; ++id) {
        view.cars.set(id, car_at(id, (id - 1) % 4, 880.0 + (id - 1) * 650, 1050.0 + (id % 5) * 1400));
    }
    return view;
}

// The city at its busiest: 16 cars (one wrecked, one sinking, one protected, one carrying a
// flag), 20 mines, 20 rockets, 10 crates and flags, around the own car; the frames keep about
// 2,000 particles alive (some thirty bursts).
Sim::GameState busy_arena() {
    Sim::GameState view = large_arena();
    const Sim::Vec2 own = view.car(OWN_CAR)->pos;
    view.car(4)->respawn_in = 2.5;
    view.car(5)->respawn_in = 4;
    view.car(5)->fell = true;
    view.car(6)->protect = 1;
    view.car(7)->carrying = 1;
    for (int32_t i = 0; i < 20; ++i) {
        view.mines.push_back({100 + i, i % 4, 2, {own.x + 150 + 40 * i, own.y - 200}, true});
        view.rockets.push_back(
            {200 + i, i % 4, 2, {own.x + 200 + 60 * i, own.y + 80 - 8 * i}, {1400, 0}, 0});
    }
    for (int32_t i = 0; i < 10; ++i) {
        view.crates.push_back({300 + i, Sim::CrateItem(i % 4), {own.x + 300 + 90 * i, own.y + 250},
                               i < 3 ? 150.0 : 0.0, 10.0 * i});
    }
    for (int32_t team = 0; team < 4; ++team) {
        Sim::Flag flag;
        flag.team = team;
        flag.home = flag.pos = {own.x + 400 + 200 * team, own.y - 400};
        if (team == 1) flag.carrier = 7;
        view.flags.push_back(flag);
    }
    return view;
}

// Tops the renderer's particles up to about 2,000 with bursts around the own car.
void keep_particles(Client::Renderer3D& view3d, Sim::Vec2 around) {
    int k = 0;
    while (view3d.particles.size() < 1950) {
        view3d.spawn_burst(around.x + 300 + 37 * (k % 20), around.y - 300 + 29 * (k % 21),
                           {200, 120, 60, 255}, 0);
        ++k;
    }
}

// One displayed frame as the main loop draws it, without a frame-rate target.
void frames(benchmark::State& state, const Sim::GameState& view, bool chase, bool rasterise,
            bool particles = false) {
    Window3D* w = window();
    if (w == nullptr) {
        state.SkipWithError("needs an X display (DISPLAY), e.g. Xvfb");
        return;
    }
    const Sim::Config config;
    w->view3d.intro_start = chase ? GetTime() - 100 : GetTime();
    forward_draws = rasterise;
    const long calls_before = draw_calls;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!chase) w->view3d.intro_start = GetTime();  // hold the intro's first frame
        if (particles) keep_particles(w->view3d, view.car(OWN_CAR)->pos);
        w->view3d.draw(view, OWN_CAR, config, std::nullopt, false);
    }
    w->view3d.new_round();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    state.counters["draw_calls"] = benchmark::Counter(
        double(draw_calls - calls_before), benchmark::Counter::kAvgIterations);
    // The frame rate of the window's rasteriser, waits included.
    state.counters["frames_per_s"] = double(state.iterations()) / wall.count();
    forward_draws = true;
}

// Argument 1: the frames are rasterised; 0: the draws only counted.
void BM_View3DFrameDefaultArenaChase(benchmark::State& state) {
    frames(state, default_arena(), true, state.range(0) != 0);
}
void BM_View3DFrameLargeArenaChase(benchmark::State& state) {
    frames(state, large_arena(), true, state.range(0) != 0);
}
void BM_View3DFrameLargeArenaOverview(benchmark::State& state) {
    frames(state, large_arena(), false, state.range(0) != 0);
}

void BM_View3DFrameBusyArenaChase(benchmark::State& state) {
    frames(state, busy_arena(), true, state.range(0) != 0, true);
}

BENCHMARK(BM_View3DFrameDefaultArenaChase)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3DFrameLargeArenaChase)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3DFrameLargeArenaOverview)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3DFrameBusyArenaChase)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
