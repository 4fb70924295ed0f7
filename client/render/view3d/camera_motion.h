#pragma once

// Arithmetic of the 3-D view's cameras and sky, in raylib's 32-bit floats where the camera
// keeps them. The intro flies the camera in 5 s from high above the arena to the chase position
// behind the own car; the chase camera rises and backs off with speed and turns with the
// turret; landings, impacts and blasts shake it. Renderer3D::update_camera applies these each
// frame of the 3-D view. No raylib calls.

#include <raylib.h>

#include <optional>

namespace Client {

// s: the camera's flight from the overview to the chase position.
inline constexpr double INTRO_DURATION = 5.0;
// Chase height and distance at rest, and what full speed adds to them.
inline constexpr float CHASE_BASE_HEIGHT = 120;
inline constexpr float CHASE_HEIGHT_GAIN = 60;
inline constexpr float CHASE_BASE_DISTANCE = 180;
inline constexpr float CHASE_DISTANCE_GAIN = 100;
// 1/s: fraction of the gap to the target height and distance closed per second.
inline constexpr float CHASE_EASE_RATE = 4;
// 1/s: the same for the camera's direction toward the turret's.
inline constexpr double CHASE_TURN_RATE = 6;
// The camera looks at this height above the own car.
inline constexpr float CHASE_TARGET_HEIGHT = 95;
// Arena heights by which the overview camera stands beyond the arena's centre.
inline constexpr float OVERVIEW_BACK = 0.68f;
// Jitter of position and target at full shake, each way, on the ground plane only.
inline constexpr float SHAKE_JITTER = 30;
// 1/s: linear decay of the shake.
inline constexpr float SHAKE_DECAY = 3;
// u/s: landings faster than HARD_LANDING_VZ shake, fully from 600 beyond it.
inline constexpr double HARD_LANDING_VZ = -150;
inline constexpr double HARD_LANDING_RANGE = 600;
inline constexpr double LANDING_SHAKE_GAIN = 1.2;
// Blasts farther away than this shake nothing; nearer ones shake by these factors.
inline constexpr double BLAST_SHAKE_RANGE = 700;
inline constexpr double BLAST_SHAKE_NEAR = 0.9;
inline constexpr double BLAST_SHAKE_FAR = 0.6;
// Fog begins this far beyond the camera's target, and ends 10000 beyond it during the intro
// and 4200 beyond it in the chase view.
inline constexpr double FOG_START_MARGIN = 1200;
inline constexpr double FOG_END_MARGIN = 10000;
inline constexpr double FOG_END_PULL = 5800;
// s: one circle of the sun round the arena.
inline constexpr double SUN_PERIOD = 60;
// Projection of the 3-D view: vertical field of view, near and far planes.
inline constexpr float CAMERA_FOVY = 60;
inline constexpr double CAMERA_FOVY_RADIANS = 1.0471975511965976;
inline constexpr double NEAR_PLANE = 20;
inline constexpr double FAR_PLANE = 9000;
// Distance of the point ahead at the camera's height whose screen row is the horizon.
inline constexpr float HORIZON_REACH = 100000;
// px: height of the gradient band above the horizon.
inline constexpr int HORIZON_BAND = 100;

// Progress of the intro at raylib time `now`: 0 without an intro start, then a cubic ease
// in and out to 1 at INTRO_DURATION after it.
double intro_ease(std::optional<double> intro_start, double now);

// The shake after the own car landed with vertical speed `air_vz` (only below -150 shakes).
float shake_after_landing(float shake, double air_vz);
// The shake after an impact of that speed (0 or less: unchanged); max_speed shakes fully.
float shake_after_impact(float shake, double impact, double max_speed);
// Chase height and distance after a frame of dt seconds toward their targets at `speed`.
float eased_chase_height(float height, double speed, double max_speed, float dt);
float eased_chase_distance(float distance, double speed, double max_speed, float dt);
// The jitter of the camera on the ground plane by two uniform values r1, r2 in [0, 1].
Vector2 camera_jitter(float shake, double r1, double r2);
// The shake after a frame of dt seconds; never below 0.
float decayed_camera_shake(float shake, float dt);
// Shake added by a blast `distance` from the own car: a mine within `mine_reach` or a rocket
// within `blast_radius` shakes by 0.9 at most, any blast nearer than 700 by up to 0.6.
float blast_shake(bool mine, double distance, double mine_reach, double blast_radius);

// Where the sky's pieces go on a screen of W × H pixels when the horizon is row `hy`.
struct SkyLayout {
    // Rows of the gradient above the band from the top, when the band starts below row 0.
    std::optional<int> top_height;
    // First row of the horizon band (clamped to [-100, H]).
    int band_y = 0;
    // First row of the fog fill below the horizon, when the horizon is above the bottom.
    std::optional<int> fog_y;
};
SkyLayout sky_layout(int horizon_row, int screen_height);

// The point far ahead of the camera, at its own height, whose screen row is the horizon.
Vector3 horizon_point(const Camera3D& camera);
// The screen row of that point, truncated; a row that is not a finite number inside a sane
// range (a camera looking straight down) counts as far above the screen, so the fog fills it.
int horizon_row(float screen_y);

}  // namespace Client
