// The small entities and the particles of the 3-D view: mines as pucks with a pulsing light,
// crates as spinning translucent boxes, rockets with their additive flame, flags as a pad at home
// and a floating gem, and the particles as shrinking cubes. The decisions are in entity_look;
// this file only draws.

#include <raylib.h>
#include <rlgl.h>

#include "client/render/view3d/car_look.h"
#include "client/render/view3d/entity_look.h"
#include "client/render/view3d/renderer3d.h"
#include "client/render/view3d/shader_uniforms.h"
#include "client/render/view3d/view3d_style.h"
#include "client/teams.h"
#include "sim/geometry.h"

namespace Client {

namespace {

// units: a mine's puck and the light on top of it.
constexpr float MINE_RADIUS = 9;
constexpr float MINE_HEIGHT = 4;
constexpr float MINE_LIGHT_RADIUS = 2.3f;
// units: the marker under a falling crate, and the plate on a crate's lid.
constexpr float CRATE_MARKER_HEIGHT = 1;
constexpr float CRATE_LID_SIZE = 18.9f;
constexpr float CRATE_LID_HEIGHT = 4;
// Tint of a crate's box, drawn in the shader's gem mode.
constexpr Color CRATE_BOX_TINT{255, 255, 255, 150};
// units: rocket body along its flight, and the flame and core spheres.
constexpr Vector3 ROCKET_BODY{26, 8, 8};
constexpr float ROCKET_CORE_RADIUS = 4.4f;
// units: flag pad at home (size, centre height) and its alpha; the gem's height.
constexpr Vector3 FLAG_PAD_SIZE{44, 2, 44};
constexpr float FLAG_PAD_Y = 3;
constexpr unsigned char FLAG_PAD_ALPHA = 90;
constexpr double FLAG_GEM_HEIGHT = 50;

Vector3 point(double x, double height, double y) { return {float(x), float(height), float(y)}; }

}  // namespace

void Renderer3D::draw_mines(const Sim::GameState& view, double time) {
    // A state without an arena is never one of play: nothing to draw or remember.
    if (!view.map) return;
    const Sim::Map& map = *view.map;
    const double pulse = mine_pulse(time);
    set_shader_float(shader, loc_world_uv, 0);
    set_shader_vec2(shader, loc_uv_scale, 2, 1);
    for (const Sim::Mine& mine : view.mines) {
        const double g = Sim::ground_height(map, mine.pos);
        DrawModelEx(cylinder_model, point(mine.pos.x, g, mine.pos.y), AXIS_Y, 0,
                    {MINE_RADIUS, MINE_HEIGHT, MINE_RADIUS}, MODEL_TINT);
        const Vector3 light = point(mine.pos.x, g + MINE_HEIGHT, mine.pos.y);
        DrawSphere(light, MINE_LIGHT_RADIUS,
                   fog_tint(mine_light(team_color(mine.team), pulse), light));
    }
}

void Renderer3D::draw_crates(const Sim::GameState& view, const Sim::Config& config, double time) {
    // A state without an arena is never one of play: nothing to draw or remember.
    if (!view.map) return;
    const Sim::Map& map = *view.map;
    set_shader_float(shader, loc_world_uv, 0);
    const auto spin = float(CRATE_SPIN * time);
    const auto edge = float(CRATE_SIZE);
    for (const Sim::Crate& crate : view.crates) {
        if (!crate_shown(crate, config.crate_life, time)) continue;
        const Color colour = crate_item_color(crate.item);
        const double g = Sim::ground_height(map, crate.pos);
        if (crate_has_marker(crate)) {
            const Vector3 marker = point(crate.pos.x, g + CRATE_MARKER_HEIGHT / 2, crate.pos.y);
            DrawCubeV(marker, {edge, CRATE_MARKER_HEIGHT, edge},
                      fog_tint(with_alpha(colour, CRATE_MARKER_ALPHA), marker));
        }
        rlPushMatrix();
        rlTranslatef(float(crate.pos.x), float(g + crate_centre_height(crate, time)),
                     float(crate.pos.y));
        rlRotatef(spin, 0, 1, 0);
        set_shader_float(shader, loc_gem, 1);
        DrawModelEx(box_model, {0, 0, 0}, AXIS_Y, 0, {edge, edge, edge}, CRATE_BOX_TINT);
        set_shader_float(shader, loc_gem, 0);
        DrawCubeWiresV({0, 0, 0}, {edge, edge, edge}, colour);
        DrawCubeV({0, edge / 2 + CRATE_LID_HEIGHT / 2, 0},
                  {CRATE_LID_SIZE, CRATE_LID_HEIGHT, CRATE_LID_SIZE}, colour);
        rlPopMatrix();
    }
}

void Renderer3D::draw_rockets(const Sim::GameState& view, double time) {
    for (const Sim::Rocket& rocket : view.rockets) {
        const RocketLook look = rocket_look(rocket);
        if (!look.visible) continue;
        rlPushMatrix();
        rlTranslatef(float(rocket.pos.x), float(ROCKET_HEIGHT), float(rocket.pos.y));
        rlRotatef(look.yaw_degrees, 0, 1, 0);
        Color body = fog_tint(ROCKET_GLOW, point(rocket.pos.x, ROCKET_HEIGHT, rocket.pos.y));
        body.a = look.body_alpha(body.a);
        DrawCubeV({0, 0, 0}, ROCKET_BODY, body);
        BeginBlendMode(BLEND_ADDITIVE);
        DrawSphere({-ROCKET_BODY.x / 2, 0, 0}, float(rocket_flame_radius(rocket.id, time)),
                   with_alpha(ROCKET_FLAME, look.flame_alpha));
        DrawSphere({0, 0, 0}, ROCKET_CORE_RADIUS, with_alpha(ROCKET_GLOW, look.core_alpha));
        EndBlendMode();
        rlPopMatrix();
    }
}

void Renderer3D::draw_flags(const Sim::GameState& view, double time) {
    // A state without an arena is never one of play: nothing to draw or remember.
    if (!view.map) return;
    const Sim::Map& map = *view.map;
    for (const Sim::Flag& flag : view.flags) {
        const Color colour = team_color(flag.team);
        DrawModelEx(box_model, point(flag.home.x, FLAG_PAD_Y, flag.home.y), AXIS_Y, 0,
                    FLAG_PAD_SIZE, with_alpha(colour, FLAG_PAD_ALPHA));
        if (!flag_gem_standing(flag)) continue;
        const double g = Sim::ground_height(map, flag.pos);
        set_shader_float(shader, loc_gem, 1);
        rlPushMatrix();
        rlTranslatef(float(flag.pos.x), float(g + FLAG_GEM_HEIGHT + gem_bob(time)),
                     float(flag.pos.y));
        rlRotatef(float(gem_spin(time)), 0, 1, 0);
        DrawModelEx(gem_model, {0, 0, 0}, AXIS_Y, 0, {1, 1, 1}, with_alpha(colour, GEM_ALPHA));
        rlPopMatrix();
        set_shader_float(shader, loc_gem, 0);
    }
}

void Renderer3D::draw_particles() const {
    for (const Particle& particle : particles) {
        const ParticleCube cube = particle_cube(particle);
        DrawCubeV(cube.centre, {cube.edge, cube.edge, cube.edge}, cube.color);
    }
}

}  // namespace Client
