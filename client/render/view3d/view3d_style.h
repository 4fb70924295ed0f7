#pragma once

// Colours and lighting of the 3-D view shared by its set-up, its frame and its passes. The
// arena's floor and building edges borrow the 2-D map's FLOOR_COLOR and EDGE_COLOR.

#include <raylib.h>

#include "client/render/map_style.h"

namespace Client {

// Light of the sun and of the sky; the shader and the CPU-lit ramps use the same values.
inline constexpr double SUN_COLOR[3] = {0.85, 0.8, 0.66};
inline constexpr double AMBIENT_COLOR[3] = {0.4, 0.42, 0.5};
// The night haze that far things fade into, and that fills the screen below the horizon.
inline constexpr Color FOG_COLOR{5, 7, 17, 255};

// Sky: top of the screen, above the horizon band, and at the horizon.
inline constexpr Color SKY_TOP{6, 9, 22, 255};
inline constexpr Color SKY_MID{14, 19, 40, 255};
inline constexpr Color SKY_HORIZON{72, 102, 150, 255};

// Wall between the windows of the window facade, and mortar between the bricks.
inline constexpr Color WINDOW_WALL_COLOR{92, 96, 112, 255};
inline constexpr Color BRICK_WALL_COLOR{198, 190, 176, 255};
// Tint of textured models that show their texture as it is.
inline constexpr Color MODEL_TINT{255, 255, 255, 255};
// Unlit colour of a ramp's faces, before sun, ambient light and fog.
inline constexpr unsigned char RAMP_BASE_COLOR[3] = {96, 100, 120};

// Up in the 3-D view; every model is drawn rotated about it.
inline constexpr Vector3 AXIS_Y{0, 1, 0};
// Forward and sideways in a car's own frame (+x along its heading, +z to its side).
inline constexpr Vector3 AXIS_X{1, 0, 0};
inline constexpr Vector3 AXIS_Z{0, 0, 1};
}  // namespace Client
