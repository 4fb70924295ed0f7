#pragma once

// Arithmetic of the 3-D arena: the city built from the wall rectangles (each building's height
// and facade come from a hash of its corner, so the same arena always shows the same city),
// the buildings' rise out of the ground after the intro starts, the wedges of the ramps, the
// CPU lighting of ramp faces and the distance fog of shapes drawn without the shader. No raylib
// calls.

#include <raylib.h>

#include <array>
#include <cstdint>
#include <optional>

#include "sim/types.h"

namespace Client {

// World units per repeat of the ground texture.
inline constexpr double GROUND_TILE = 512;
// Building heights run from the lowest up to (not quite) the highest.
inline constexpr double BUILDING_MIN_HEIGHT = 130;
inline constexpr double BUILDING_MAX_HEIGHT = 650.0;
// A building's box reaches this far below the ground.
inline constexpr double BUILDING_FOOTING = 12;
// World units per repeat of the brick facade.
inline constexpr double BRICK_TILE = 112;
// Nominal width and height of one window, and windows per repeat of the window texture.
inline constexpr double WINDOW_CELL = 48;
inline constexpr double WINDOW_TEXTURE_CELLS = 8;
// World units per repeat of the roof texture.
inline constexpr double ROOF_TILE = 256;
// The roof slab: its thickness, how far it overhangs each side, and its gap above the walls.
inline constexpr double ROOF_THICKNESS = 4;
inline constexpr double ROOF_OVERHANG = 3;
inline constexpr double ROOF_GAP = 0.3;
// A wire box is this much larger than the box it outlines.
inline constexpr float EDGE_PAD = 1.5f;
// s: after the intro starts, the buildings wait, then rise for this long.
inline constexpr double BUILDING_RISE_DELAY = 1;
inline constexpr double BUILDING_RISE_TIME = 5;

// Base slabs: centre height, height, and the wire box's height; alphas of slab and wires.
inline constexpr float BASE_SLAB_Y = 4.5f;
inline constexpr float BASE_SLAB_HEIGHT = 5;
inline constexpr float BASE_WIRE_HEIGHT = 6.5f;
inline constexpr unsigned char BASE_SLAB_ALPHA = 70;
inline constexpr unsigned char BASE_WIRE_ALPHA = 200;

enum class Facade { Brick, Windows };

// The low 32 bits of a coordinate truncated toward zero, as the hashes take it (two's
// complement for negative values; not a number gives 0).
uint32_t hash_coordinate(double v);
// The building's height from the hash of its corner: 130 up to 649.48.
double building_height(uint32_t ix, uint32_t iy);
// Brick for 45 of each 100 hash values, windows for the rest.
Facade building_facade(uint32_t ix, uint32_t iy);

// How far the buildings have risen at raylib time `now`: 0 before the intro and for its first
// second, then up along a cubic to 1 at 6 s.
double building_rise(std::optional<double> intro_start, double now);

// One building as drawn: the box, its facade and the facade's world mapping.
struct Building {
    double height = 0;  // above the ground when fully risen
    double sink = 0;    // how far it is lowered now
    Facade facade = Facade::Brick;
    Vector3 centre{};
    Vector3 size{};
    Vector3 uv_origin{};   // the wall's corner at its ground line
    Vector3 uv_density{};  // facade repeats per world unit along x, y and z
};
Building building_of(const Sim::Rect& wall, double rise);

// Repeats per world unit that fit whole windows of about 48 units on every face of a w × h
// building `height` tall: at least one window each way.
Vector3 window_density(double w, double height, double h);

// A roof slab over a building, and its texture repeats.
struct RoofSlab {
    Vector3 centre{};
    Vector3 size{};
    Vector2 uv_scale{};
};
RoofSlab roof_of(const Sim::Rect& wall, double rise);

// The six triangles of a ramp's wedge (slope, high face, two sides; no bottom) and a point
// inside it, the mean of its six corners.
struct RampWedge {
    std::array<std::array<Vector3, 3>, 6> triangles{};
    Vector3 inside{};
};
RampWedge ramp_wedge(const Sim::Ramp& ramp);

// The colour of a ramp triangle lit once by the sun at `sun`, its normal turned out of the
// solid that holds `inside`; before fog. A triangle without area gets the ambient light only.
Color lit_ramp_color(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 inside, Vector3 sun);

// The distance fog: `color` drawn `distance` from the camera, with fog from `fog_start` (none)
// to `fog_end` (all FOG_COLOR). Alpha is kept.
Color fogged(Color color, float distance, double fog_start, double fog_end);

}  // namespace Client
