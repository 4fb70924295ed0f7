// The car pass of the 3-D view: each car as running gear with wheels, a painted body, a turret
// and a gun barrel, carried by its suspension; a fallen car tumbling down; the gem over a flag
// carrier. The decisions are car_look and advance_car; this file only draws.

#include <raylib.h>
#include <rlgl.h>

#include "client/render/effects_random.h"
#include "client/render/map_style.h"
#include "client/render/view3d/car_look.h"
#include "client/render/view3d/renderer3d.h"
#include "client/render/view3d/shader_uniforms.h"
#include "client/render/view3d/view3d_style.h"
#include "client/teams.h"

namespace Client {

namespace {

// units: one side's running-gear block (its length leaves room for the wheels' halves).
constexpr Vector3 GEAR_SIZE{74, 24, 15};
// units: wheel centres ahead of and behind the car's centre.
constexpr float WHEEL_OFFSET = 37;
// units: width of a wheel's tread.
constexpr float WHEEL_WIDTH = 12;
// units: body box and the height of its centre.
constexpr Vector3 BODY_SIZE{88, 20, 40};
constexpr float BODY_CENTRE = 21;
// units: height of the pivot the body pitches and rolls about (its underside).
constexpr float BODY_PIVOT = 11;
// units: turret box, its centre height, and its pivot behind the car's centre.
constexpr Vector3 TURRET_SIZE{42, 16, 30};
constexpr float TURRET_CENTRE = float(BODY_TOP) + 8;
constexpr float TURRET_PIVOT_BACK = 6;
// units: gun barrel, from BARREL_START ahead of the turret pivot, at the turret's centre height.
constexpr float BARREL_RADIUS = 3;
constexpr float BARREL_LENGTH = 52;
constexpr float BARREL_START = 21;
// units: thickness of the bars that outline boxes.
constexpr float OUTLINE_THICKNESS = 1.2f;

Vector3 point(double x, double height, double y) { return {float(x), float(height), float(y)}; }

}  // namespace

void Renderer3D::draw_box_outline(Vector3 centre, Vector3 size, Color colour,
                                  Vector3 fog_point) const {
    const Color c = fog_tint(colour, fog_point);
    const float t = OUTLINE_THICKNESS;
    const float hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
    for (float sy : {-hy, hy}) {
        for (float sz : {-hz, hz}) {
            DrawCubeV({centre.x, centre.y + sy, centre.z + sz}, {size.x + t, t, t}, c);
        }
    }
    for (float sx : {-hx, hx}) {
        for (float sz : {-hz, hz}) {
            DrawCubeV({centre.x + sx, centre.y, centre.z + sz}, {t, size.y + t, t}, c);
        }
    }
    for (float sx : {-hx, hx}) {
        for (float sy : {-hy, hy}) {
            DrawCubeV({centre.x + sx, centre.y + sy, centre.z}, {t, t, size.z + t}, c);
        }
    }
}

void Renderer3D::draw_wheel(float x, float side) {
    set_shader_float(shader, loc_world_uv, 0);
    set_shader_vec2(shader, loc_uv_scale, 2.5f, 1);
    const float r = float(WHEEL_RADIUS);
    // The unit cylinder stands on its base; turned onto the side axis it spans the tread's
    // width centred on `side`.
    DrawModelEx(wheel_model, {x, r, side - WHEEL_WIDTH / 2}, AXIS_X, 90, {r, WHEEL_WIDTH, r},
                MODEL_TINT);
}

void Renderer3D::draw_running_gear(float side, Vector3 fog_point) {
    const Vector3 centre{0, float(WHEEL_RADIUS), side};
    DrawModelEx(box_model, centre, AXIS_Y, 0, GEAR_SIZE, RUNNING_GEAR_COLOR);
    draw_box_outline(centre, GEAR_SIZE, OUTLINE_COLOR, fog_point);
    draw_wheel(WHEEL_OFFSET, side);
    draw_wheel(-WHEEL_OFFSET, side);
}

void Renderer3D::draw_car_body(Color colour, double turret_rel, Vector3 fog_point) {
    set_shader_float(shader, loc_world_uv, 0);
    set_shader_vec2(shader, loc_uv_scale, 2, 2);
    const Vector3 body{0, BODY_CENTRE, 0};
    DrawModelEx(paint_model, body, AXIS_Y, 0, BODY_SIZE, colour);
    draw_box_outline(body, BODY_SIZE, OUTLINE_COLOR, fog_point);

    rlPushMatrix();
    rlTranslatef(-TURRET_PIVOT_BACK, 0, 0);
    rlRotatef(float(-turret_rel * MAP_RAD2DEG), 0, 1, 0);
    set_shader_float(shader, loc_world_uv, 0);
    set_shader_vec2(shader, loc_uv_scale, 2, 2);
    const Vector3 turret{0, TURRET_CENTRE, 0};
    DrawModelEx(paint_model, turret, AXIS_Y, 0, TURRET_SIZE, colour);
    draw_box_outline(turret, TURRET_SIZE, OUTLINE_COLOR, fog_point);
    set_shader_float(shader, loc_world_uv, 0);
    set_shader_vec2(shader, loc_uv_scale, 1, 1);
    // The unit cylinder turned from up to forward.
    DrawModelEx(cylinder_model, {BARREL_START, TURRET_CENTRE, 0}, AXIS_Z, -90,
                {BARREL_RADIUS, BARREL_LENGTH, BARREL_RADIUS}, BARREL_COLOR);
    rlPopMatrix();
}

void Renderer3D::draw_cars(const Sim::GameState& view, const Sim::Config& config, double time,
                           double dt) {
    // A state without an arena is never one of play: nothing to draw or remember.
    if (!view.map) return;
    const Sim::Map& map = *view.map;
    for (const auto& [key, car] : view.cars) {
        const CarLook look = advance_car(car, map, config, time, dt, effects_random());
        if (look == CarLook::Hidden) continue;
        const Color colour = team_color(car.team);
        const double turret_rel = car.turret - car.heading;
        const float heading_degrees = float(-car.heading * MAP_RAD2DEG);
        const float side = float(TRACK_HALF_WIDTH);

        if (look == CarLook::Sinking) {
            const FallenPose pose = fallen_pose(car, config);
            const Vector3 fog_point = point(car.pos.x, pose.drop, car.pos.y);
            rlPushMatrix();
            rlTranslatef(float(car.pos.x), float(pose.drop + TUMBLE_PIVOT), float(car.pos.y));
            rlRotatef(heading_degrees, 0, 1, 0);
            rlRotatef(float(pose.tumble_z), 0, 0, 1);
            rlRotatef(float(pose.tumble_x), 1, 0, 0);
            rlTranslatef(0, float(-TUMBLE_PIVOT), 0);
            draw_running_gear(side, fog_point);
            draw_running_gear(-side, fog_point);
            draw_car_body(colour, turret_rel, fog_point);
            rlPopMatrix();
            continue;
        }

        const Suspension& susp = *suspensions.find(car.id);
        const Vector3 fog_point = point(car.pos.x, car.z, car.pos.y);
        rlPushMatrix();
        rlTranslatef(float(car.pos.x), float(car.z), float(car.pos.y));
        rlRotatef(heading_degrees, 0, 1, 0);
        rlRotatef(float(susp.tilt_pitch), 0, 0, 1);
        rlRotatef(float(susp.tilt_roll), 1, 0, 0);
        draw_running_gear(side, fog_point);
        draw_running_gear(-side, fog_point);
        rlPushMatrix();
        rlTranslatef(0, float(susp.heave + BODY_PIVOT), 0);
        rlRotatef(float(susp.pitch), 0, 0, 1);
        rlRotatef(float(susp.roll), 1, 0, 0);
        rlTranslatef(0, -BODY_PIVOT, 0);
        draw_car_body(colour, turret_rel, fog_point);
        rlPopMatrix();
        rlPopMatrix();

        if (car.carrying) {
            set_shader_float(shader, loc_gem, 1);
            rlPushMatrix();
            rlTranslatef(float(car.pos.x),
                         float(car.z + TURRET_TOP + CARRIED_GEM_LIFT + gem_bob(time)),
                         float(car.pos.y));
            rlRotatef(float(gem_spin(time)), 0, 1, 0);
            const auto scale = float(CARRIED_GEM_SCALE);
            DrawModelEx(gem_model, {0, 0, 0}, AXIS_Y, 0, {scale, scale, scale},
                        with_alpha(team_color(*car.carrying), GEM_ALPHA));
            rlPopMatrix();
            set_shader_float(shader, loc_gem, 0);
        }
    }
}

}  // namespace Client
