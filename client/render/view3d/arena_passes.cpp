// The static arena of the 3-D view: ground, ramps, buildings with their roofs, and the team
// bases. Passes read the map and this frame's camera, fog and sun; they change nothing but
// shader uniforms.

#include <cmath>

#include "client/render/view3d/arena_layout.h"
#include "client/render/view3d/renderer3d.h"
#include "client/render/view3d/view3d_style.h"
#include "client/teams.h"

namespace Client {

namespace {

// Thin wrappers over SetShaderValue, which reads the value through a pointer; the vector forms
// copy raylib's structs into plain float arrays in component order.
void set_float(Shader shader, int location, float value) {
    SetShaderValue(shader, location, &value, SHADER_UNIFORM_FLOAT);
}
void set_vec2(Shader shader, int location, Vector2 value) {
    const float v[2] = {value.x, value.y};
    SetShaderValue(shader, location, v, SHADER_UNIFORM_VEC2);
}
void set_vec3_at(Shader shader, int location, Vector3 value) {
    const float v[3] = {value.x, value.y, value.z};
    SetShaderValue(shader, location, v, SHADER_UNIFORM_VEC3);
}

// Every dimension grows by the full pad, so an outline drawn round the same centre stands pad/2
// beyond each face; EDGE_PAD 1.5 gives 0.75.
Vector3 padded(Vector3 size, float pad) { return {size.x + pad, size.y + pad, size.z + pad}; }

}  // namespace

// The distance is straight-line from this frame's camera position, and the range is whatever
// update_fog last set, so both must be updated before any pass that fogs.
Color Renderer3D::fog_tint(Color color, Vector3 p) const {
    const float dx = p.x - camera.position.x;
    const float dy = p.y - camera.position.y;
    const float dz = p.z - camera.position.z;
    return fogged(color, std::sqrt(dx * dx + dy * dy + dz * dz), fog_start, fog_end);
}

// One flat colour per triangle: lit by its own normal, turned away from `ref`, then fogged at its
// centroid.
void Renderer3D::draw_ramp_triangle(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 ref) const {
    const Vector3 centre{(p1.x + p2.x + p3.x) / 3, (p1.y + p2.y + p3.y) / 3,
                         (p1.z + p2.z + p3.z) / 3};
    const Color color = fog_tint(lit_ramp_color(p1, p2, p3, ref, sun_pos), centre);
    // Drawn in both windings so the triangle shows from either side, whatever order ramp_wedge
    // gives its corners.
    DrawTriangle3D(p1, p2, p3, color);
    DrawTriangle3D(p1, p3, p2, color);
}

void Renderer3D::draw_ground(const Sim::Map& map) {
    // World UVs off: the ground uses its own UVs, repeated once per tile, e.g. a 4096 × 2048 map
    // repeats the texture 8 × 4 times.
    set_float(shader, loc_world_uv, 0);
    set_vec2(shader, loc_uv_scale,
             {float(map.width / GROUND_TILE), float(map.height / GROUND_TILE)});
    // Map x runs along world x and map y along world z; the model is scaled to the map and centred
    // on it.
    DrawModelEx(ground_model, {float(map.width / 2), 0, float(map.height / 2)}, AXIS_Y, 0,
                {float(map.width), 1, float(map.height)}, FLOOR_COLOR);
}

// The wedge is rebuilt each frame; its inside point lets the lighting orient every normal outward.
void Renderer3D::draw_ramps(const Sim::Map& map) const {
    for (const Sim::Ramp& ramp : map.ramps) {
        const RampWedge wedge = ramp_wedge(ramp);
        for (const auto& t : wedge.triangles) draw_ramp_triangle(t[0], t[1], t[2], wedge.inside);
    }
}

void Renderer3D::draw_buildings(const Sim::Map& map, double now) {
    const double rise = building_rise(intro_start, now);
    // World UVs on, with origin and density set per building before its draw, since each building
    // maps its facade from its own corner.
    set_float(shader, loc_world_uv, 1);
    for (const Sim::Rect& wall : map.walls) {
        const Building b = building_of(wall, rise);
        set_vec3_at(shader, loc_uv_origin, b.uv_origin);
        set_vec3_at(shader, loc_uv_density, b.uv_density);
        const Model& model = b.facade == Facade::Brick ? brick_model : window_model;
        DrawModelEx(model, b.centre, AXIS_Y, 0, b.size, MODEL_TINT);
        // The wire box is fogged as a whole at the building's centre.
        DrawCubeWiresV(b.centre, padded(b.size, EDGE_PAD), fog_tint(EDGE_COLOR, b.centre));
    }
}

// A second pass over the same walls with the same rise, so each roof stays on its building while
// they rise; roofs use model UVs with their own repeat counts.
void Renderer3D::draw_roofs(const Sim::Map& map, double now) {
    const double rise = building_rise(intro_start, now);
    set_float(shader, loc_world_uv, 0);
    for (const Sim::Rect& wall : map.walls) {
        const RoofSlab roof = roof_of(wall, rise);
        set_vec2(shader, loc_uv_scale, roof.uv_scale);
        DrawModelEx(roof_model, roof.centre, AXIS_Y, 0, roof.size, MODEL_TINT);
    }
}

void Renderer3D::draw_bases(const Sim::Map& map) const {
    for (const auto& [team, r] : map.bases) {
        const Color team_colour = team_color(team);
        // The slab is centred on the base rectangle, map y becoming world z.
        const Vector3 c{float(r.x + r.w / 2), BASE_SLAB_Y, float(r.y + r.h / 2)};
        DrawCubeV(c, {float(r.w), BASE_SLAB_HEIGHT, float(r.h)},
                  fog_tint({team_colour.r, team_colour.g, team_colour.b, BASE_SLAB_ALPHA}, c));
        // Padded on x and z only; the wire box's height is set apart from the slab's, and fogging
        // keeps the alphas.
        DrawCubeWiresV(c, {float(r.w) + EDGE_PAD, BASE_WIRE_HEIGHT, float(r.h) + EDGE_PAD},
                       fog_tint({team_colour.r, team_colour.g, team_colour.b, BASE_WIRE_ALPHA}, c));
    }
}

}  // namespace Client
