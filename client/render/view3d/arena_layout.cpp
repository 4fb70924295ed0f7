/*
 * Turns walls and ramps into the 3-D view's geometry. Each wall becomes a building whose height
 * and facade come from hashes of its corner coordinates, so a wall at the same place always looks
 * the same, and which rises out of the ground during the intro. building_of and roof_of derive the
 * same height and sink, so the roof moves with its building. Ramps become six-triangle wedges,
 * each face lit by the sun from its outward normal and mixed toward fog colour with distance.
 */
#include "client/render/view3d/arena_layout.h"

#include <algorithm>
#include <cmath>

#include "client/render/view3d/view3d_style.h"

namespace Client {

namespace {

constexpr uint32_t HEIGHT_HASH_Y = 19349663u;
constexpr uint32_t HEIGHT_HASH_X = 73856093u;
constexpr uint32_t STYLE_HASH_X = 506952113u;
constexpr uint32_t STYLE_HASH_Y = 40503u;
// Keeps the hashes at 31 bits.
constexpr uint32_t HASH_MASK = 0x7fffffffu;
// Style hash values up to this one get bricks.
constexpr uint32_t LAST_BRICK_STYLE = 44;

struct Vec3d {
    double x, y, z;
};
Vec3d to_d(Vector3 v) { return {v.x, v.y, v.z}; }
Vec3d minus(Vec3d a, Vec3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(Vec3d a, Vec3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3d unit_or_zero(Vec3d v) {
    double length = std::sqrt(dot(v, v));
    // A zero or tiny vector is divided by 1 and stays near zero instead of turning into NaN.
    if (length < 1e-9) length = 1;
    return {v.x / length, v.y / length, v.z / length};
}

// Whole windows across a side of that length: rint, halves to even, at least one.
double windows_along(double length) {
    // Rounds to nearest with halves to even under the default rounding mode, so 2.5 cells give 2;
    // zero or negative lengths give 1.
    const double n = std::nearbyint(length / WINDOW_CELL);
    return n <= 1 ? 1 : n;
}

}  // namespace

uint32_t hash_coordinate(double v) {
    // NaN and infinities all hash to 0.
    if (!std::isfinite(v)) return 0;
    // fmod keeps the low 32 bits of any whole number, however large.
    double low = std::fmod(std::trunc(v), 4294967296.0);
    // -1 gives fmod -1, then 4294967295, the same as converting -1 to uint32_t.
    if (low < 0) low += 4294967296.0;
    return uint32_t(low);
}

double building_height(uint32_t ix, uint32_t iy) {
    // Unsigned products wrap modulo 2^32; u % 1000 is 0..999, so heights run from the minimum up
    // to just below the maximum.
    const uint32_t u = ((iy * HEIGHT_HASH_Y) ^ (ix * HEIGHT_HASH_X)) & HASH_MASK;
    return BUILDING_MIN_HEIGHT +
           (BUILDING_MAX_HEIGHT - BUILDING_MIN_HEIGHT) * double(u % 1000) / 1000;
}

Facade building_facade(uint32_t ix, uint32_t iy) {
    const uint32_t s = ((ix * STYLE_HASH_X) ^ (iy * STYLE_HASH_Y)) & HASH_MASK;
    // s % 100 is 0..99, and residues 0..44 give bricks.
    return s % 100 <= LAST_BRICK_STYLE ? Facade::Brick : Facade::Windows;
}

double building_rise(std::optional<double> intro_start, double now) {
    if (!intro_start) return 0;
    const double t = now - *intro_start - BUILDING_RISE_DELAY;
    if (t <= 0) return 0;
    const double r = std::min(1.0, t / BUILDING_RISE_TIME);
    // Cubic easing: halfway through the rise time the building is up only 0.125 of the way.
    return r * r * r;
}

Vector3 window_density(double w, double height, double h) {
    const double cells = WINDOW_TEXTURE_CELLS;
    return {float(windows_along(w) / (cells * w)), float(windows_along(height) / (cells * height)),
            float(windows_along(h) / (cells * h))};
}

Building building_of(const Sim::Rect& wall, double rise) {
    const uint32_t ix = hash_coordinate(wall.x), iy = hash_coordinate(wall.y);
    Building b;
    b.height = building_height(ix, iy);
    // At rise 0 the whole building, footing included, lies below ground; at rise 1 it sinks by 0.
    b.sink = (1 - rise) * (b.height + BUILDING_FOOTING);
    b.facade = building_facade(ix, iy);
    // The box runs from -FOOTING - sink to height - sink, and its centre is the midpoint.
    b.centre = {float(wall.x + wall.w / 2), float((b.height - BUILDING_FOOTING) / 2 - b.sink),
                float(wall.y + wall.h / 2)};
    b.size = {float(wall.w), float(b.height + BUILDING_FOOTING), float(wall.h)};
    // The texture origin moves with the sink, so the facade rises with the building instead of
    // sliding over it.
    b.uv_origin = {float(wall.x), float(-b.sink), float(wall.y)};
    if (b.facade == Facade::Brick) {
        const float density = float(1 / BRICK_TILE);
        b.uv_density = {density, density, density};
    } else {
        // Scaled so each face spans a whole number of window cells of the texture.
        b.uv_density = window_density(wall.w, b.height, wall.h);
    }
    return b;
}

RoofSlab roof_of(const Sim::Rect& wall, double rise) {
    // The same hash and sink formula as building_of keep the roof on its building while it rises.
    const double height = building_height(hash_coordinate(wall.x), hash_coordinate(wall.y));
    const double sink = (1 - rise) * (height + BUILDING_FOOTING);
    RoofSlab roof;
    roof.centre = {float(wall.x + wall.w / 2),
                   float(height + ROOF_GAP + ROOF_THICKNESS / 2 - sink),
                   float(wall.y + wall.h / 2)};
    roof.size = {float(wall.w + 2 * ROOF_OVERHANG), float(ROOF_THICKNESS),
                 float(wall.h + 2 * ROOF_OVERHANG)};
    roof.uv_scale = {float(wall.w / ROOF_TILE), float(wall.h / ROOF_TILE)};
    return roof;
}

RampWedge ramp_wedge(const Sim::Ramp& ramp) {
    const Sim::Rect& r = ramp.rect;
    // A and D on the low edge, B and C on the high edge.
    Sim::Vec2 a, b, c, d;
    if (ramp.axis_x) {
        // Ascending along x puts the low edge at r.x and the high edge at r.x + w.
        const double x0 = ramp.ascending ? r.x : r.x + r.w;
        const double x1 = ramp.ascending ? r.x + r.w : r.x;
        a = {x0, r.y};
        d = {x0, r.y + r.h};
        b = {x1, r.y};
        c = {x1, r.y + r.h};
    } else {
        const double y0 = ramp.ascending ? r.y : r.y + r.h;
        const double y1 = ramp.ascending ? r.y + r.h : r.y;
        a = {r.x, y0};
        d = {r.x + r.w, y0};
        b = {r.x, y1};
        c = {r.x + r.w, y1};
    }
    auto at = [](Sim::Vec2 p, double z) { return Vector3{float(p.x), float(z), float(p.y)}; };
    const Vector3 a0 = at(a, 0), b0 = at(b, 0), c0 = at(c, 0), d0 = at(d, 0);
    const Vector3 b_top = at(b, ramp.height), c_top = at(c, ramp.height);

    RampWedge wedge;
    // Two triangles for the slope, two for the vertical high face, one for each side; the wedge
    // has no bottom face.
    wedge.triangles = {{{a0, d0, c_top},
                        {a0, c_top, b_top},
                        {b0, c0, c_top},
                        {b0, c_top, b_top},
                        {a0, b0, b_top},
                        {d0, c0, c_top}}};
    // The mean of the six vertices lies inside the wedge and orients every face's normal outward.
    wedge.inside = {(a0.x + d0.x + b0.x + c0.x + b_top.x + c_top.x) / 6,
                    (a0.y + d0.y + b0.y + c0.y + b_top.y + c_top.y) / 6,
                    (a0.z + d0.z + b0.z + c0.z + b_top.z + c_top.z) / 6};
    return wedge;
}

Color lit_ramp_color(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 inside, Vector3 sun) {
    const Vec3d a = to_d(p1), b = to_d(p2), c3 = to_d(p3);
    const Vec3d centre{(a.x + b.x + c3.x) / 3, (a.y + b.y + c3.y) / 3, (a.z + b.z + c3.z) / 3};
    const Vec3d e1 = minus(b, a), e2 = minus(c3, a);
    Vec3d n = unit_or_zero(
        {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x});
    // Flipped to point away from the inside, so the triangle's winding order does not matter.
    if (dot(minus(centre, to_d(inside)), n) < 0) n = {-n.x, -n.y, -n.z};
    const Vec3d to_sun = unit_or_zero(minus(to_d(sun), centre));
    // Faces turned away from the sun get only the ambient term.
    const double ndl = std::max(0.0, dot(n, to_sun));
    unsigned char channel[3];
    for (int k = 0; k < 3; ++k) {
        const double lit = RAMP_BASE_COLOR[k] * (AMBIENT_COLOR[k] + SUN_COLOR[k] * ndl);
        channel[k] = static_cast<unsigned char>(std::clamp(lit, 0.0, 255.0));
    }
    return Color{channel[0], channel[1], channel[2], 255};
}

Color fogged(Color color, float distance, double fog_start, double fog_end) {
    // Fog start 100, end 300 and distance 200 give f = 0.5.
    const double f = std::clamp((distance - fog_start) / (fog_end - fog_start), 0.0, 1.0);
    if (!(f > 0)) return color;  // also fog distances that leave no range
    auto mix = [f](unsigned char c, unsigned char fog) {
        // Truncated: channel 100 toward fog 200 at f = 0.5 gives 150.
        return static_cast<unsigned char>(c + (fog - c) * f);
    };
    // Alpha is kept; only the colour channels move toward the fog.
    return Color{mix(color.r, FOG_COLOR.r), mix(color.g, FOG_COLOR.g), mix(color.b, FOG_COLOR.b),
                 color.a};
}

}  // namespace Client
