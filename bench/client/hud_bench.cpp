// Cost of the heads-up display per frame, and of a whole frame of the 2-D map under it.
//
// hud_compose: the heads-up work that needs no window (layout, the scoreboard's sort, label
// building, text measuring) for 4 teams of 8 players with a full log, two flag banners, the own
// car's panel at a shaking speed, the FPS line and the scoreboard shown. Text is measured with
// the HUD font's glyph metrics, as MeasureTextEx adds them up, without a window.
//
// map_frame_with_scoreboard: one whole displayed frame of the 2-D map with the same heads-up
// display, in a window on $DISPLAY (Xvfb in the tests), frame pacing off. Its CPU column is the
// main thread's time per frame, not the software rasteriser's threads. Skipped without DISPLAY.

#include <benchmark/benchmark.h>

#include <raylib.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "client/constants.h"
#include "client/platform/asset_path.h"
#include "client/render/effects_random.h"
#include "client/render/hud/hud_picture.h"
#include "client/render/renderer.h"
#include "client/teams.h"
#include "proto/stats.h"
#include "sim/config.h"
#include "sim/game_state.h"

namespace {

constexpr int32_t OWN_ID = 1;
constexpr int TEAMS = 4;
constexpr int PLAYERS_PER_TEAM = 8;

// Text widths from the HUD font's glyph advances at its rasterisation size, scaled, plus the
// spacing: raylib's MeasureTextEx for ASCII text, without the window its default font needs.
class GlyphMeasure final : public Client::TextMeasure {
public:
    GlyphMeasure() {
        SetTraceLogLevel(LOG_NONE);
        const auto path = Client::asset_path("hud.ttf");
        if (!path) return;
        int size = 0;
        unsigned char* data = LoadFileData(path->string().c_str(), &size);
        if (data == nullptr) return;
        int count = 0;
        GlyphInfo* glyphs =
            LoadFontData(data, size, Client::HUD_FONT_SIZE, nullptr, 0, FONT_DEFAULT, &count);
        UnloadFileData(data);
        if (glyphs == nullptr) return;
        for (int i = 0; i < count; ++i) {
            const int c = glyphs[i].value;
            if (c >= 0 && c < 128)
                advance_[c] = float(glyphs[i].advanceX > 0 ? glyphs[i].advanceX
                                                           : glyphs[i].image.width + glyphs[i].offsetX);
        }
        UnloadFontData(glyphs, count);
        loaded_ = true;
    }

    bool loaded() const { return loaded_; }

    float width(const std::string& text, float size, float spacing) const override {
        if (text.empty()) return 0;
        float sum = 0;
        for (const char c : text) sum += advance_[static_cast<unsigned char>(c) & 127];
        return sum * size / Client::HUD_FONT_SIZE + float(text.size() - 1) * spacing;
    }

private:
    float advance_[128] = {};
    bool loaded_ = false;
};

std::shared_ptr<Sim::Map> city() {
    auto map = std::make_shared<Sim::Map>();
    map->width = 6000;
    map->height = 4000;
    map->bases.set(0, {100, 100, 400, 400});
    map->bases.set(1, {5500, 3500, 400, 400});
    map->bases.set(2, {5500, 100, 400, 400});
    map->bases.set(3, {100, 3500, 400, 400});
    for (int i = 0; i < 40; ++i) {
        map->walls.push_back({700.0 + 600 * (i % 8), 700.0 + 600 * (i / 8), 300, 200});
    }
    return map;
}

// 32 cars of four teams around the own car; two carry flags.
Sim::GameState busy_view() {
    Sim::GameState view;
    view.map = city();
    view.tick = 4000;
    for (int32_t id = 1; id <= TEAMS * PLAYERS_PER_TEAM; ++id) {
        Sim::Car car(id, (id - 1) % TEAMS);
        car.pos = {1500.0 + 40 * (id % 6), 2000.0 + 35 * (id / 6)};
        car.heading = 0.2 * id;
        view.cars.set(id, car);
    }
    Sim::Car& own = *view.cars.find(OWN_ID);
    own.vel = {800, 30};
    own.health = 320;
    own.nitro = 2;
    own.mines = 3;
    own.rockets = 14;
    own.carrying = 1;
    view.cars.find(2)->carrying = 0;
    for (int32_t team = 0; team < TEAMS; ++team) {
        Sim::Flag flag;
        flag.team = team;
        flag.home = {300, 300};
        flag.pos = flag.home;
        view.flags.push_back(flag);
        view.scores.set(team, team);
    }
    return view;
}

Proto::Stats busy_stats() {
    Proto::Stats stats;
    stats.version = 40;
    stats.round_ends_tick = 9000;
    for (int32_t id = 1; id <= TEAMS * PLAYERS_PER_TEAM; ++id) {
        Proto::StatLine line;
        line.id = id;
        line.team = (id - 1) % TEAMS;
        line.captures = id % 3;
        line.kills = (id * 7) % 5;
        line.deaths = (id * 3) % 4;
        line.grabs = id % 4;
        line.rockets_fired = id * 11;
        line.mines_placed = id % 6;
        stats.players.push_back(line);
    }
    return stats;
}

void fill_hud_state(Client::Renderer& renderer) {
    for (int32_t id = 1; id <= TEAMS * PLAYERS_PER_TEAM; ++id) {
        renderer.names->set(id, "Player " + std::to_string(id));
    }
    for (int i = 0; i < 4; ++i) {
        renderer.log({{"Player 3", Client::team_color(2)},
                      {" killed ", Client::TEXT_COLOR},
                      {"Player " + std::to_string(10 + i), Client::team_color(1)}});
    }
    renderer.show_fps = true;
}

void hud_compose(benchmark::State& state) {
    const GlyphMeasure measure;
    if (!measure.loaded()) {
        state.SkipWithError("hud.ttf not found (run from the source folder)");
        return;
    }
    Client::Renderer renderer{Font{}};
    fill_hud_state(renderer);
    const Sim::GameState view = busy_view();
    const std::optional<Proto::Stats> stats = busy_stats();
    const Sim::Config config;
    Client::Pcg32 random(99);
    Client::HudFrame frame;
    frame.width = 1280;
    frame.height = 720;
    frame.dt = 1.0f / 60;
    frame.fps = 60;
    frame.measure = &measure;
    frame.random = &random;
    Client::HudPicture picture;
    for (auto _ : state) {
        picture.clear();
        // The log ages with every frame; keep it full and young.
        for (auto& entry : renderer.log_entries) entry.age = 1;
        renderer.compose_hud(picture, frame, view, OWN_ID, config, stats, true);
        benchmark::DoNotOptimize(picture.data());
    }
    state.counters["items"] = double(picture.size());
}
BENCHMARK(hud_compose)->Unit(benchmark::kMicrosecond);

void map_frame_with_scoreboard(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no DISPLAY");
        return;
    }
    // The 3-D benchmarks keep one window open for the rest of the program; raylib has only one.
    if (IsWindowReady()) {
        state.SkipWithError("a window is already open: run this benchmark on its own");
        return;
    }
    SetTraceLogLevel(LOG_NONE);
    InitWindow(Client::WINDOW_WIDTH, Client::WINDOW_HEIGHT, "Korvane bench");
    if (!IsWindowReady()) {
        state.SkipWithError("no window");
        return;
    }
    SetTargetFPS(0);
    Font font = GetFontDefault();
    const auto path = Client::asset_path("hud.ttf");
    if (path) font = LoadFontEx(path->string().c_str(), Client::HUD_FONT_SIZE, nullptr, 0);
    {
        Client::Renderer renderer{font};
        fill_hud_state(renderer);
        const Sim::GameState view = busy_view();
        const std::optional<Proto::Stats> stats = busy_stats();
        const Sim::Config config;
        for (int i = 0; i < 30; ++i) renderer.draw(view, OWN_ID, config, stats, true);  // warm up
        for (auto _ : state) {
            for (auto& entry : renderer.log_entries) entry.age = 1;
            renderer.draw(view, OWN_ID, config, stats, true);
        }
    }
    if (path) UnloadFont(font);
    CloseWindow();
}
BENCHMARK(map_frame_with_scoreboard)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
