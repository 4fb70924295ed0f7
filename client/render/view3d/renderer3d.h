#pragma once

// The 3-D world renderer: a chase camera behind the own car over a city of lit buildings, with
// the cars, weapons, crates, flags and particle effects, ending every frame with the heads-up
// display of the 2-D renderer. setup() makes every GPU resource once (one lighting shader, nine
// unit models, seven textures generated in memory, the gem mesh); nothing is ever released.
//
// Construction performs no graphics work. A new round clears intro_start, the three entity
// caches and the particles; everything else, GPU resources included, persists.

#include <raylib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proto/stats.h"
#include "sim/config.h"
#include "sim/game_state.h"
#include "sim/ordered_table.h"
#include "sim/types.h"

namespace Client {

class Pcg32;
class Renderer;
enum class CarLook;

class Renderer3D {
public:
    // Per-car chassis animation: springs for pitch, roll and heave, and the tilt on ramps and in
    // flight. One per car id, zero-filled on the car's first drawn frame, never removed. Angles
    // in degrees.
    struct Suspension {
        double pitch = 0;
        double pitch_vel = 0;
        double roll = 0;
        double roll_vel = 0;
        double heave = 0;
        double heave_vel = 0;
        double prev_speed = 0;
        double prev_heading = 0;
        double yaw_rate = 0;
        bool initialized = false;
        double tilt_pitch = 0;
        double tilt_roll = 0;
        bool airborne = false;
        double takeoff_vz = 0;
        double takeoff_tilt = 0;
        double last_vz = 0;

        friend bool operator==(const Suspension&, const Suspension&) = default;
    };

    // One effect particle: a small cube that flies, falls, bounces and shrinks.
    struct Particle {
        Sim::Vec2 pos;
        Sim::Vec2 vel;
        double z = 0;
        double vz = 0;
        double age = 0;
        double life = 0;
        double size = 0;
        Color color{};
        double floor = 0;
    };

    // A mine as first seen.
    struct MineSeen {
        Sim::Vec2 pos;
        Color color{};
    };
    // A rocket as last seen.
    struct RocketSeen {
        Sim::Vec2 pos;
        Color color{};
        double fade = 0;
    };
    // A crate as last seen.
    struct CrateSeen {
        Sim::Vec2 pos;
        Color color{};
        double drop_height = 0;
        double age = 0;
    };

    // raylib time of the first frame of the round with the own car.
    std::optional<double> intro_start;
    Shader shader{};
    Model box_model{};
    Model ground_model{};
    Model window_model{};
    Texture2D window_texture{};
    Model brick_model{};
    Texture2D brick_texture{};
    Model roof_model{};
    Texture2D roof_texture{};
    Texture2D ground_texture{};
    Model cylinder_model{};
    Texture2D cylinder_texture{};
    Model paint_model{};
    Texture2D paint_texture{};
    Model wheel_model{};
    Texture2D tread_texture{};
    Model gem_model{};
    int32_t loc_gem = 0;
    int32_t loc_sun_pos = 0;
    int32_t loc_cam_pos = 0;
    int32_t loc_uv_scale = 0;
    int32_t loc_world_uv = 0;
    int32_t loc_uv_origin = 0;
    int32_t loc_uv_density = 0;
    // Camera shake, 0..1.
    float shake = 0;
    // The own car was in the air in the previous frame, and its vertical speed then.
    bool airborne = false;
    double air_vz = 0;
    float cam_height = 120;
    float cam_distance = 180;
    Vector3 sun_pos{0, 0, 0};
    double fog_start = 0.0;
    double fog_end = 1.0;
    // Smoothed direction of the own car's turret, unit length.
    Sim::Vec2 cam_dir{1, 0};
    std::vector<Particle> particles;
    // Car id -> the burst of its current time out of play has been spawned.
    Sim::OrderedTable<int32_t, bool> burst_shown;
    Sim::OrderedTable<int32_t, MineSeen> mine_cache;
    Sim::OrderedTable<int32_t, RocketSeen> rocket_cache;
    Sim::OrderedTable<int32_t, CrateSeen> crate_cache;
    Sim::OrderedTable<int32_t, Suspension> suspensions;
    // The gem mesh's vertex, normal and texture-coordinate arrays; the mesh points into them.
    std::vector<std::vector<float>> gem_arrays;
    // Owner of the heads-up display that ends every 3-D frame.
    Renderer* renderer = nullptr;
    Camera3D camera{};

    // Makes every GPU resource; runs once, with a window open.
    void setup(Renderer& hud_renderer);

    // One whole displayed frame of the 3-D view; begins and ends the frame itself.
    void draw(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
              const std::optional<Proto::Stats>& stats, bool show_scoreboard);

    // ---- Set-up, frame, cameras, sky, fog and the static arena -------------------------------
    // (setup.cpp, generated_patterns.cpp, frame.cpp, camera_motion.cpp, arena_passes.cpp)

    // A point of a generated mesh, in 64-bit floats.
    struct Point3 {
        double x = 0;
        double y = 0;
        double z = 0;
    };

    // Appends one flat-shaded triangle: three vertices, each with the face's unit normal (zero
    // for a triangle without area). When the normal points toward the mesh's origin (its dot
    // product with the centroid is below 0) it is turned round and p2 and p3 swap, so normal
    // and winding face away from the origin. No raylib calls.
    static void add_triangle(std::vector<float>& vertices, std::vector<float>& normals, Point3 p1,
                             Point3 p2, Point3 p3);

    // The frame's steps before drawing, on raylib's clocks: the intro clock, the camera step,
    // and the per-frame uniforms camPos, fogStart, fogEnd and sunPos.
    void begin_frame(const Sim::Map& map, const Sim::Car* own_car, const Sim::Config& config);

    // What draw() puts between BeginDrawing and EndDrawing: sky, the 3-D scene in its order,
    // and the heads-up display.
    void paint(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
               const std::optional<Proto::Stats>& stats, bool show_scoreboard);

    // Sets the vec3 uniform `name` of `shader`, looking its location up on every call.
    void set_vec3(const std::string& name, double x, double y, double z);

    // A new round: the intro runs again when the own car is next seen, and the entity caches
    // and particles start empty. Camera, shake, burst marks and suspensions stay.
    void new_round();

    // The camera step of a frame at raylib time `now` lasting dt seconds: the chase camera
    // behind `own_car` (none: the overview), its shake and jitter (two draws of `random` in
    // every frame), blended from the overview camera during the intro. No raylib calls.
    void update_camera(const Sim::Map& map, const Sim::Car* own_car, const Sim::Config& config,
                       double now, float dt, Pcg32& random);

    // Shake of a mine (else a rocket) going off `distance` away from the own car; the caller
    // decides whether the own car is in play. Seen in the next frame's jitter.
    void add_blast_shake(bool mine, double distance, const Sim::Config& config);

    // The fog distances for this camera at raylib time `now`, and the sun's position over `map`.
    // No raylib calls.
    void update_fog(double now);
    void update_sun(const Sim::Map& map, double now);

    // The sky behind the 3-D mode of a W × H screen: the gradient above the horizon band, the
    // band, and the fog colour below the horizon.
    void draw_sky(int screen_width, int screen_height) const;

    // The shader's distance fog for a colour drawn at `p` without the shader (raylib's plain
    // shapes), with this frame's camera and fog distances. Alpha is kept. No raylib calls.
    Color fog_tint(Color color, Vector3 p) const;

    // One triangle of a solid, lit by the sun from outside the solid (`ref` lies inside it),
    // fogged, and drawn with both windings.
    void draw_ramp_triangle(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 ref) const;

    // Passes of the static arena inside the 3-D mode; `now` is the raylib time of the frame,
    // from which the buildings' rise follows.
    void draw_ground(const Sim::Map& map);
    void draw_ramps(const Sim::Map& map) const;
    void draw_buildings(const Sim::Map& map, double now);
    void draw_roofs(const Sim::Map& map, double now);
    void draw_bases(const Sim::Map& map) const;

    // ---- Cars, mines, crates, rockets, flags, effects and particles ---------------------------
    // (suspension.cpp, car_look.cpp, car_drawing.cpp, entity_look.cpp, entity_drawing.cpp,
    // effects.cpp, particles.cpp)
    // The passes draw inside the 3-D mode; `time` is raylib's clock (GetTime) and `dt` the last
    // frame's duration (GetFrameTime), passed in so that every decision can be tested without a
    // window.

    // One drawn frame of a car's chassis animation, dt seconds after the previous one: springs
    // only when dt > 0, the tilt in every call. A hard landing rolls left or right by one draw
    // from `random`.
    static void update_suspension(Suspension& susp, const Sim::Car& car, const Sim::Map& map,
                                  double dt, Pcg32& random);

    // The car pass's decision for one car at raylib time `time`, with the suspension step of a
    // car shown in play (its entry created zero-filled on the first such frame). A hidden or
    // sinking car leaves its suspension as it was.
    CarLook advance_car(const Sim::Car& car, const Sim::Map& map, const Sim::Config& config,
                        double time, double dt, Pcg32& random);
    // Every car of the view, in table order, each after advance_car, with the carried gems.
    void draw_cars(const Sim::GameState& view, const Sim::Config& config, double time, double dt);
    // One side's running-gear block with its outline and two wheels, in the current car frame.
    void draw_running_gear(float side, Vector3 fog_point);
    // One wheel at forward offset x and side offset side.
    void draw_wheel(float x, float side);
    // The twelve edges of a box as thin bars, fogged as at fog_point (a world position).
    void draw_box_outline(Vector3 centre, Vector3 size, Color colour, Vector3 fog_point) const;
    // Body, turret and barrel; turret_rel is the turret's angle from the heading (radians).
    void draw_car_body(Color colour, double turret_rel, Vector3 fog_point);

    // The small entities, in the frame's order: mines, crates, rockets, flags.
    void draw_mines(const Sim::GameState& view, double time);
    void draw_crates(const Sim::GameState& view, const Sim::Config& config, double time);
    void draw_rockets(const Sim::GameState& view, double time);
    void draw_flags(const Sim::GameState& view, double time);

    // The effects pass of a frame: bursts of wrecked and fallen cars, the mine, rocket and crate
    // caches with the bursts, sparkles and blast shakes of what vanished since the last 3-D
    // frame. `own_car` is the view's own car, or null.
    void update_effects(const Sim::GameState& view, const Sim::Car* own_car,
                        const Sim::Config& config);
    // Appends one burst of 64 particles thrown up from (x, y) at height floor, which is also the
    // floor they bounce on; draws from effects_random().
    void spawn_burst(double x, double y, Color colour, double floor);
    // Appends the 16 particles of a picked-up crate's sparkle; draws from effects_random().
    void spawn_sparkle(Sim::Vec2 pos, Color colour, double floor);
    // Moves every particle by dt seconds (ageing, flight, damping, push-out of the walls of
    // `map`, gravity, floor bounce) and removes those past their life. Does nothing without
    // particles.
    void step_particles(const Sim::Map& map, double dt);
    // Every particle as a shrinking, fading cube, unfogged.
    void draw_particles() const;
};

}  // namespace Client
