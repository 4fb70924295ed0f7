// One displayed frame of the 3-D view, from the camera step to the heads-up display.

#include <raylib.h>
#include <raymath.h>
#include <rlgl.h>

#include "client/platform/window.h"
#include "client/render/effects_random.h"
#include "client/render/renderer.h"
#include "client/render/view3d/camera_motion.h"
#include "client/render/view3d/renderer3d.h"
#include "client/render/view3d/view3d_style.h"

namespace Client {

namespace {

// Stands in for the arena of a state built without one: no floor, no city, a camera over the
// origin.
const Sim::Map& map_of(const Sim::GameState& view) {
    // A function-local static, built once on first use and shared by every later frame that has no
    // arena.
    static const Sim::Map no_arena;
    return view.map ? *view.map : no_arena;
}

}  // namespace

// The order matters. Camera and shader uniforms are set first, then effects are inferred from this
// view, then particles are stepped by the frame time. Bursts spawned this frame are therefore
// stepped once before they are painted.
void Renderer3D::draw(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
                      const std::optional<Proto::Stats>& stats, bool show_scoreboard) {
    // Null when no car with my_id is in the view. The later steps then treat the frame as having
    // no own car.
    const Sim::Car* own_car = view.cars.find(my_id);
    begin_frame(map_of(view), own_car, config);
    update_effects(view, own_car, config);
    step_particles(map_of(view), GetFrameTime());

    BeginDrawing();
    paint(view, my_id, config, stats, show_scoreboard);
    end_frame();
}

void Renderer3D::begin_frame(const Sim::Map& map, const Sim::Car* own_car,
                             const Sim::Config& config) {
    // The intro start is recorded once, on the first frame with an own car; later frames keep that
    // first value.
    if (own_car != nullptr && !intro_start) intro_start = GetTime();
    update_camera(map, own_car, config, GetTime(), GetFrameTime(), effects_random());

    const float cam_pos[3] = {camera.position.x, camera.position.y, camera.position.z};
    SetShaderValue(shader, loc_cam_pos, cam_pos, SHADER_UNIFORM_VEC3);
    update_fog(GetTime());
    const float fog_range[2] = {float(fog_start), float(fog_end)};
    // The fog uniforms are looked up by name on every frame, while the camera and sun positions
    // use stored locations.
    SetShaderValue(shader, GetShaderLocation(shader, "fogStart"), &fog_range[0],
                   SHADER_UNIFORM_FLOAT);
    SetShaderValue(shader, GetShaderLocation(shader, "fogEnd"), &fog_range[1],
                   SHADER_UNIFORM_FLOAT);
    update_sun(map, GetTime());
    const float sun[3] = {sun_pos.x, sun_pos.y, sun_pos.z};
    SetShaderValue(shader, loc_sun_pos, sun, SHADER_UNIFORM_VEC3);
}

void Renderer3D::paint(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
                       const std::optional<Proto::Stats>& stats, bool show_scoreboard) {
    const Sim::Map& map = map_of(view);
    const Sim::Car* own_car = view.cars.find(my_id);

    ClearBackground(SKY_TOP);
    draw_sky(GetScreenWidth(), GetScreenHeight());

    BeginMode3D(camera);
    // Replaces the projection set by BeginMode3D with one built from this view's field of view and
    // near and far planes, at the current screen aspect ratio.
    rlSetMatrixProjection(MatrixPerspective(CAMERA_FOVY_RADIANS,
                                            double(GetScreenWidth()) / GetScreenHeight(),
                                            NEAR_PLANE, FAR_PLANE));
    const double now = GetTime();
    draw_ground(map);
    draw_ramps(map);
    draw_buildings(map, now);
    draw_roofs(map, now);
    draw_mines(view, now);
    draw_crates(view, config, now);
    draw_rockets(view, now);
    draw_flags(view, now);
    draw_cars(view, config, now, GetFrameTime());
    draw_particles();
    draw_bases(map);
    EndMode3D();

    // The HUD's team is updated only while an own car exists; otherwise it keeps the last team
    // set.
    if (own_car != nullptr) renderer->my_team = own_car->team;
    renderer->draw_hud(view, my_id, config, stats, show_scoreboard);
}

void Renderer3D::draw_sky(int screen_width, int screen_height) const {
    const Vector2 on_screen = GetWorldToScreen(horizon_point(camera), camera);
    // The horizon point is projected to a screen row. sky_layout then decides whether the top
    // gradient and the fog fill below the band are drawn at all.
    const SkyLayout sky = sky_layout(horizon_row(on_screen.y), screen_height);
    if (sky.top_height) {
        DrawRectangleGradientV(0, 0, screen_width, *sky.top_height, SKY_TOP, SKY_MID);
    }
    DrawRectangleGradientV(0, sky.band_y, screen_width, HORIZON_BAND, SKY_MID, SKY_HORIZON);
    if (sky.fog_y) {
        DrawRectangle(0, *sky.fog_y, screen_width, screen_height - *sky.fog_y, FOG_COLOR);
    }
}

}  // namespace Client
