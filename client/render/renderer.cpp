#include "client/render/renderer.h"

#include <algorithm>

#include "client/platform/window.h"
#include "client/render/effects_random.h"
#include "client/render/map_camera.h"
#include "client/render/map_drawing.h"
#include "client/render/map_style.h"

namespace Client {

namespace {

// What the camera shows of the world in a window of the given size.
WorldArea visible_world(const Camera2D& camera, int screen_width, int screen_height) {
    const Vector2 a = GetScreenToWorld2D(Vector2{0, 0}, camera);
    const Vector2 b =
        GetScreenToWorld2D(Vector2{float(screen_width), float(screen_height)}, camera);
    return WorldArea{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                     std::max(a.y, b.y)};
}

}  // namespace

Renderer::Renderer(Font hud_font)
    : font(hud_font),
      camera{Vector2{640, 360}, Vector2{0, 0}, 0, MAP_ZOOM_AT_REST} {}

void Renderer::draw(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
                    const std::optional<Proto::Stats>& stats, bool show_scoreboard) {
    step_camera(view, my_id, GetFrameTime(), GetScreenWidth(), GetScreenHeight(),
                effects_random());
    BeginDrawing();
    paint(view, my_id, config, stats, show_scoreboard, GetTime());
    end_frame();
}

void Renderer::paint(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
                     const std::optional<Proto::Stats>& stats, bool show_scoreboard,
                     double time) {
    paint_map(view, time);
    draw_hud(view, my_id, config, stats, show_scoreboard);
}

void Renderer::paint_map(const Sim::GameState& view, double time) {
    ClearBackground(MAP_BACKGROUND);
    BeginMode2D(camera);
    // A state always has its arena; one built by hand may not.
    if (view.map) {
        draw_floor(*view.map, visible_world(camera, GetScreenWidth(), GetScreenHeight()));
        draw_bases(*view.map);
        draw_walls(*view.map);
    }
    // The map shows no ramps, mines, rockets or crates.
    draw_flags(view.flags);
    draw_cars(view.cars, time);
    EndMode2D();
}

}  // namespace Client
