// The camera arithmetic of the 3-D view and the renderer's camera, fog and sun steps.

#include "client/render/view3d/camera_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/render/effects_random.h"
#include "client/render/view3d/car_look.h"
#include "client/render/view3d/renderer3d.h"
#include "sim/geometry.h"

namespace Client {

namespace {

// Above the ground by more than this, the own car is in the air.
constexpr double AIRBORNE_CLEARANCE = 1;
// Below this the row of the horizon is far above any screen; the same bound the other way.
constexpr float HORIZON_ROW_LIMIT = 1e6f;

// Clamped in double, then narrowed to raylib's float.
float clamp01(double v) { return float(std::clamp(v, 0.0, 1.0)); }

// Linear blend: e = 0 gives `from`, e = 1 gives `to`.
Vector3 blend(Vector3 from, Vector3 to, float e) {
    return {from.x + e * (to.x - from.x), from.y + e * (to.y - from.y),
            from.z + e * (to.z - from.z)};
}

}  // namespace

double intro_ease(std::optional<double> intro_start, double now) {
    if (!intro_start) return 0;
    // Times before the start clamp to 0. u = 0.25 gives 0.0625; both branches give 0.5 at u = 0.5;
    // u = 0.75 gives 1 - 0.125/2 = 0.9375.
    const double u = std::clamp((now - *intro_start) / INTRO_DURATION, 0.0, 1.0);
    if (u < 0.5) return 4 * u * u * u;
    const double rest = 2 - 2 * u;
    return 1 - rest * rest * rest / 2;
}

float shake_after_landing(float shake, double air_vz) {
    // The negated test also leaves the shake unchanged for a NaN speed. Example: air_vz = -450
    // gives strength (300)/600 = 0.5 and adds 0.6.
    if (!(air_vz < HARD_LANDING_VZ)) return shake;
    const double strength =
        std::clamp((HARD_LANDING_VZ - air_vz) / HARD_LANDING_RANGE, 0.0, 1.0);
    return clamp01(shake + LANDING_SHAKE_GAIN * strength);
}

float shake_after_impact(float shake, double impact, double max_speed) {
    // An impact of half max_speed adds 0.5; the sum is clamped to 1.
    if (!(impact > 0)) return shake;
    return clamp01(shake + impact / max_speed);
}

float eased_chase_height(float height, double speed, double max_speed, float dt) {
    const float s = clamp01(speed / max_speed);
    // k closes that fraction of the gap each frame: at 60 frames/s about 6.7%; frames of 0.25 s or
    // longer snap straight to the target.
    const float k = std::clamp(CHASE_EASE_RATE * dt, 0.0f, 1.0f);
    return height + k * (CHASE_BASE_HEIGHT + CHASE_HEIGHT_GAIN * s - height);
}

float eased_chase_distance(float distance, double speed, double max_speed, float dt) {
    const float s = clamp01(speed / max_speed);
    const float k = std::clamp(CHASE_EASE_RATE * dt, 0.0f, 1.0f);
    return distance + k * (CHASE_BASE_DISTANCE + CHASE_DISTANCE_GAIN * s - distance);
}

Vector2 camera_jitter(float shake, double r1, double r2) {
    // Quadratic in shake: at 0.5 the jitter is 7.5 units at most each way; r in [0, 1] maps to
    // [-1, 1].
    const float amp = shake * shake * SHAKE_JITTER;
    return {float(2 * r1 - 1) * amp, float(2 * r2 - 1) * amp};
}

float decayed_camera_shake(float shake, float dt) {
    // Linear decay: a full shake is gone after 1/3 s.
    return std::max(0.0f, shake - SHAKE_DECAY * dt);
}

float blast_shake(bool mine, double distance, double mine_reach, double blast_radius) {
    double amount = 0;
    // A mine beyond its reach falls through to the far case. A rocket at half the blast radius
    // gives 0.45; any blast 350 away outside those cases gives 0.3.
    if (mine && distance <= mine_reach) {
        amount = BLAST_SHAKE_NEAR;
    } else if (!mine && distance <= blast_radius) {
        amount = (1 - distance / blast_radius) * BLAST_SHAKE_NEAR;
    } else if (distance < BLAST_SHAKE_RANGE) {
        amount = (1 - distance / BLAST_SHAKE_RANGE) * BLAST_SHAKE_FAR;
    }
    return float(amount);
}

SkyLayout sky_layout(int hy, int screen_height) {
    SkyLayout layout;
    // The band starts 100 rows above the horizon. hy = 300 on a 720-row screen gives top 200, band
    // 200, fog 300; hy = -50 gives no top, band -100 (clamped from -150), fog from 0.
    const int hb = hy - HORIZON_BAND;
    if (hb > 0) layout.top_height = std::min(hb, screen_height);
    layout.band_y = std::clamp(hb, -HORIZON_BAND, screen_height);
    if (hy < screen_height) layout.fog_y = std::max(0, hy);
    return layout;
}

Vector3 horizon_point(const Camera3D& camera) {
    float dx = camera.target.x - camera.position.x;
    float dz = camera.target.z - camera.position.z;
    // The floor on the length guards the division when the camera looks straight down.
    const float length = std::max(0.0001f, std::sqrt(dx * dx + dz * dz));
    dx /= length;
    dz /= length;
    return {camera.position.x + dx * HORIZON_REACH, camera.position.y,
            camera.position.z + dz * HORIZON_REACH};
}

int horizon_row(float screen_y) {
    // Clamping before the cast keeps the conversion inside int's range.
    if (!std::isfinite(screen_y)) return int(-HORIZON_ROW_LIMIT);
    return int(std::clamp(screen_y, -HORIZON_ROW_LIMIT, HORIZON_ROW_LIMIT));
}

void Renderer3D::new_round() {
    // Without an intro start the camera returns to the overview and the buildings stay sunk until
    // a new start is set.
    intro_start.reset();
    mine_cache.clear();
    rocket_cache.clear();
    crate_cache.clear();
    particles.clear();
}

void Renderer3D::update_camera(const Sim::Map& map, const Sim::Car* own_car,
                               const Sim::Config& config, double now, float dt,
                               Pcg32& random) {
    // With no own car the camera centres on the middle of the map at ground level.
    double fx = map.width / 2, fy = map.height / 2, fz = 0;
    if (own_car != nullptr) {
        const Sim::Car& car = *own_car;
        fx = car.pos.x;
        fy = car.pos.y;
        if (car.respawn_in > 0 && car.fell) {
            // Follow it down; height, distance, direction and shake stay as they were.
            const double t = std::min(config.fall_duration,
                                      config.fall_duration + config.fall_respawn_delay -
                                          car.respawn_in);
            fz = car.z - FALL_SINK * t * t;  // the drawn car's sink, so it stays in view
            // Cleared so the fall is not taken for a landing afterwards.
            airborne = false;
        } else {
            fz = car.z;
            if (car.z > Sim::ground_height(map, car.pos) + AIRBORNE_CLEARANCE) {
                airborne = true;
                // Updated each airborne frame, so on touchdown it holds the last vertical speed in
                // the air.
                air_vz = car.vz;
            } else if (airborne) {
                airborne = false;
                shake = shake_after_landing(shake, air_vz);
            }
            const double speed = std::hypot(car.vel.x, car.vel.y);
            cam_height = eased_chase_height(cam_height, speed, config.max_speed, dt);
            cam_distance = eased_chase_distance(cam_distance, speed, config.max_speed, dt);

            const double k = std::clamp(CHASE_TURN_RATE * dt, 0.0, 1.0);
            const Sim::Vec2 d{cam_dir.x + k * (std::cos(car.turret) - cam_dir.x),
                              cam_dir.y + k * (std::sin(car.turret) - cam_dir.y)};
            const double length = std::hypot(d.x, d.y);
            // The blend of two opposite directions can have no length; a zero vector avoids
            // dividing by it.
            cam_dir = length > 0 ? Sim::Vec2{d.x / length, d.y / length} : Sim::Vec2{0, 0};

            shake = shake_after_impact(shake, car.impact, config.max_speed);
        }
    }

    // Drawn every frame, even without shake, so the generator advances by two values per call.
    const double r1 = random.uniform();
    const double r2 = random.uniform();
    const Vector2 jitter = camera_jitter(shake, r1, r2);

    const float ffx = float(fx), ffy = float(fy), ffz = float(fz);
    const float dx = float(cam_dir.x), dy = float(cam_dir.y);
    // The camera stands cam_distance behind the focus, against cam_dir, and cam_height above the
    // focus height; jitter moves position and target alike on the ground plane.
    Vector3 position{ffx - dx * cam_distance + jitter.x, cam_height + ffz,
                     ffy - dy * cam_distance + jitter.y};
    Vector3 target{ffx + jitter.x, CHASE_TARGET_HEIGHT + ffz, ffy + jitter.y};

    const float e = float(intro_ease(intro_start, now));
    if (e < 1) {
        const float w = float(map.width), h = float(map.height);
        // The overview stands above the centre at a height of the map's width, 0.68 map heights
        // beyond it on z, looking at the centre on the ground.
        position = blend(Vector3{w / 2, w, h / 2 + OVERVIEW_BACK * h}, position, e);
        target = blend(Vector3{w / 2, 0, h / 2}, target, e);
    }
    camera.position = position;
    camera.target = target;

    // Decayed after use, so a shake added this frame shows once at full strength.
    shake = decayed_camera_shake(shake, dt);
}

void Renderer3D::add_blast_shake(bool mine, double distance, const Sim::Config& config) {
    // A mine's reach is the car's radius plus the mine margin; the sum with the current shake is
    // kept in [0, 1].
    const float amount = blast_shake(mine, distance, config.car_radius + config.mine_margin,
                                     config.blast_radius);
    if (amount > 0) shake = std::clamp(shake + amount, 0.0f, 1.0f);
}

void Renderer3D::update_fog(double now) {
    const float dx = camera.position.x - camera.target.x;
    const float dy = camera.position.y - camera.target.y;
    const float dz = camera.position.z - camera.target.z;
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    fog_start = double(dist) + FOG_START_MARGIN;
    // Needs this frame's camera, so it runs after update_camera. fog_end is dist + 10000 at the
    // overview and dist + 4200 once the intro is done.
    fog_end = double(dist) + FOG_END_MARGIN - FOG_END_PULL * intro_ease(intro_start, now);
}

void Renderer3D::update_sun(const Sim::Map& map, double now) {
    // An ellipse with radii of a third of width and height round the centre, at a height of half
    // the width. At now = 15 s, a = π/2 puts the sun at (w/2, w/2, h/2 + h/3).
    const double a = now / SUN_PERIOD * (2 * std::numbers::pi);
    sun_pos = {float(map.width / 2 + std::cos(a) * (map.width / 3)), float(map.width / 2),
               float(map.height / 2 + std::sin(a) * (map.height / 3))};
}

}  // namespace Client
