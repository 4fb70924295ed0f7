#pragma once

// Colours and measures of the 2-D overview map. Measures are world units; on screen one unit is
// `zoom` pixels. The heads-up display borrows FLOOR_COLOR and EDGE_COLOR for its gauges.

#include <raylib.h>

namespace Client {

// Around the arena.
inline constexpr Color MAP_BACKGROUND{18, 18, 24, 255};
// The arena's floor; also the background of the heads-up gauges.
inline constexpr Color FLOOR_COLOR{32, 34, 44, 255};
// Floor grid lines.
inline constexpr Color GRID_COLOR{44, 46, 58, 255};
// Wall fill.
inline constexpr Color WALL_COLOR{70, 74, 92, 255};
// The arena's border and wall outlines; also the heads-up gauges' outline.
inline constexpr Color EDGE_COLOR{90, 94, 116, 255};
// Rear markers of a car (front markers are raylib's WHITE).
inline constexpr Color TAIL_LIGHT_COLOR{130, 0, 0, 255};

// Degrees per radian, for raylib's rotations.
inline constexpr double MAP_RAD2DEG = 57.29577951308232;

// Distance between floor grid lines.
inline constexpr int GRID_SPACING = 200;
inline constexpr float BORDER_THICKNESS = 6;
inline constexpr float BASE_OUTLINE_THICKNESS = 3;
inline constexpr unsigned char BASE_FILL_ALPHA = 50;
inline constexpr float WALL_OUTLINE_THICKNESS = 2;

inline constexpr float FLAG_HOME_RADIUS = 22;
inline constexpr unsigned char FLAG_HOME_ALPHA = 40;
// A flag's disc; away from home its centre is team-coloured inside a white ring.
inline constexpr float FLAG_DISC_RADIUS = 10;
inline constexpr float FLAG_CENTRE_RADIUS = 6;

// A car body, rotated about its centre.
inline constexpr float CAR_BODY_LENGTH = 42;
inline constexpr float CAR_BODY_WIDTH = 24;
// Head and tail lights: squares whose centres lie ahead of and behind the car's centre, on
// either side of its axis at 0.3 of the body's width.
inline constexpr float CAR_MARKER_SIZE = 7;
inline constexpr double CAR_MARKER_AHEAD = 17.5;
inline constexpr double CAR_MARKER_SIDE = 7.2;
// The dot of a carried flag, over its carrier.
inline constexpr float CARRIED_FLAG_RADIUS = 9;

}  // namespace Client
