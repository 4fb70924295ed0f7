#pragma once

// Arithmetic of the 2-D map's camera, in 32-bit floats like raylib's camera. The camera follows
// the own car, zooms out as it speeds up and shakes when it is hit; Renderer::step_camera applies
// these each frame of the map.

#include <raylib.h>

namespace Client {

// Zoom of a camera that has not yet seen the own car, and the zoom the camera eases toward
// while the car stands still.
inline constexpr float MAP_ZOOM_AT_REST = 1.3f;
// How far the zoom falls at full speed: at MAP_ZOOM_FULL_SPEED or faster it eases toward
// 1.3 - 0.7 = 0.6.
inline constexpr float MAP_ZOOM_OUT = 0.7f;
// u/s: the speed (the normal top speed) from which the map is zoomed out completely.
inline constexpr double MAP_ZOOM_FULL_SPEED = 600;
// 1/s: fraction of the gap to the target zoom closed per second (at most all of it in a frame).
inline constexpr float MAP_ZOOM_RATE = 4;
// u/s of impact speed that give a full shake.
inline constexpr double MAP_SHAKE_IMPACT = 600;
// px: largest jitter of the camera's offset, at full shake, each way.
inline constexpr float MAP_SHAKE_JITTER = 22;
// 1/s: how fast the shake dies away.
inline constexpr float MAP_SHAKE_DECAY = 3;

// The zoom after one frame of dt seconds with the own car moving at `speed`.
float eased_map_zoom(float zoom, double speed, float dt);

// The shake after the own car took an impact of that speed (0 or less: unchanged); at most 1.
float shake_after_impact(float shake, double impact);

// The shake after a frame of dt seconds; never below 0.
float decayed_shake(float shake, float dt);

// The camera offset: the window's centre moved by up to shake² × MAP_SHAKE_JITTER pixels each
// way, by two uniform values r1 and r2 in [0, 1] (0.5 keeps the centre).
Vector2 jittered_offset(int screen_width, int screen_height, float shake, float r1, float r2);

}  // namespace Client
