/*
 * Advances one car through a tick of driving. Cars out of play drift if fallen, count down and
 * respawn at their team base. Cars in play go through drive, which stores the new protection,
 * turret, nitro, velocity, heading and yaw rate on the car and returns the moved position with the
 * new heading's cosine and sine for the wall and height steps that follow. car_update_factors
 * computes the two tick-constant decays once so they can be reused for every car.
 */
#include "sim/driving.h"

#include <algorithm>
#include <cmath>

#include "sim/constants.h"
#include "sim/geometry.h"

// Every formula here is evaluated in the order the server evaluates it; reordering a sum or a
// product changes the last bits and the prediction stops matching.

namespace Sim {

CarUpdateFactors car_update_factors(const StepContext& ctx) {
    return {std::exp(-ctx.config.spin_damping * ctx.dt), std::exp(-ctx.config.fall_drag * ctx.dt)};
}

namespace {

// Restores full health and spawn protection, then places the car SPAWN_DISTANCE from its base
// centre toward the arena centre, facing that way: a base centred at (100, 100) on a 1000 x 1000
// map gives direction (0.707, 0.707), position about (255.6, 255.6) and heading pi/4. A base
// centred on the arena centre gives a zero direction, so the car appears at the base centre facing
// 0.
void respawn(Car& car, const Map& map, const Config& config) {
    car.fell = false;
    car.avel = 0.0;
    car.respawn_in = 0.0;
    car.impact = 0.0;
    car.health = MAX_HEALTH;
    car.last_hit_by.reset();
    car.vel = {0.0, 0.0};
    car.z = 0.0;
    car.vz = 0.0;
    car.protect = config.spawn_protection;

    const Rect* base = map.bases.find(car.team);
    if (!base) return;  // no base: the car comes back where its wreck lies
    const Vec2 centre{0.5 * map.width, 0.5 * map.height};
    const Vec2 base_centre{base->x + 0.5 * base->w, base->y + 0.5 * base->h};
    const Vec2 d{centre.x - base_centre.x, centre.y - base_centre.y};
    const double d2 = d.x * d.x + d.y * d.y;
    Vec2 u{0.0, 0.0};
    if (d2 != 0.0) {
        const double len = std::sqrt(d2);
        u = {d.x / len, d.y / len};
    }
    car.pos = {u.x * SPAWN_DISTANCE + base_centre.x, u.y * SPAWN_DISTANCE + base_centre.y};
    const double facing = (u.x == 0.0 && u.y == 0.0) ? 0.0 : std::atan2(u.y, u.x);
    car.heading = facing;
    car.turret = facing;
}

}  // namespace

void count_down_out_of_play(Car& car, const Map& map, const CarUpdateFactors& factors,
                            const StepContext& ctx) {
    car.impact = 0.0;
    if (car.fell) {
        car.vel = {car.vel.x * factors.k_fall, car.vel.y * factors.k_fall};
        car.pos = {car.pos.x + car.vel.x * ctx.dt, car.pos.y + car.vel.y * ctx.dt};
    }
    // The respawn happens in the tick the countdown reaches or passes 0; a fall waits 2 + 3 = 5 s
    // and a wreck 3 s with the default record.
    car.respawn_in = car.respawn_in - ctx.dt;
    if (car.respawn_in <= 0.0) respawn(car, map, ctx.config);
}

DriveResult drive(Car& car, const Map& map, const CarUpdateFactors& factors,
                  const StepContext& ctx) {
    const Config& cfg = ctx.config;
    const double dt = ctx.dt;

    // Protection counts down and is floored at 0.
    car.protect = std::max(car.protect - dt, 0.0);
    const Input& input = ctx.inputs.controls_of(car.id);
    car.impact = 0.0;
    car.turret = input.aim;

    const Vec2 v_in = car.vel;
    const double h0 = car.heading;
    const double c = std::cos(h0);
    const double s = std::sin(h0);
    const double z0 = car.z;
    const Vec2 p = car.pos;

    const double ground = ground_height(map, p);
    // A car more than 1 u above the ground ignores throttle, steer and nitro, and both decay rates
    // below stay 0, so its velocity keeps its value apart from rounding and the speed cap.
    const bool on_ground = z0 <= ground + GROUND_TOLERANCE;
    const double throttle = on_ground ? input.throttle : 0.0;
    const double steer = on_ground ? input.steer : 0.0;

    if (on_ground && input.nitro && car.nitro > 0) {
        car.nitro = car.nitro - 1;
        car.nitro_time = cfg.nitro_duration;  // a running boost restarts at full length
    }

    const bool boost = car.nitro_time > 0.0;
    // Reverse thrust ignores boost; boost only raises forward acceleration. With throttle 1 and no
    // boost the thrust adds 600 / 30 = 20 u/s along the old heading.
    const double accel = throttle < 0.0 ? cfg.reverse_accel : (boost ? cfg.nitro_accel : cfg.accel);
    const double thrust = (accel * throttle) * dt;
    Vec2 v{v_in.x + c * thrust, v_in.y + s * thrust};

    const double speed = std::sqrt(v.x * v.x + v.y * v.y);
    if (speed > STEER_MIN_SPEED) {
        const double fwd = c * v.x + s * v.y;
        // Steering strength grows linearly with speed up to steer_full_speed: at 75 u/s k is 0.5,
        // so full steer turns the heading by 3 * 0.5 / 30 = 0.05 rad this tick and the velocity by
        // half of that, 0.025 rad.
        const double k = std::clamp(speed / cfg.steer_full_speed, 0.0, 1.0);
        double w = steer * cfg.steer_rate;
        if (fwd < 0.0) w = -w;  // rolling backward steers the other way
        const double dh = (w * k) * dt;
        car.heading = h0 + dh;
        const double theta = dh * cfg.vel_turn;
        const double ct = std::cos(theta);
        const double st = std::sin(theta);
        v = {ct * v.x - st * v.y, ct * v.y + st * v.x};
    } else {
        car.heading = h0;
    }

    // The yaw rate turns the heading on top of steering and then decays by exp(-3 / 30), about
    // 0.905 per tick.
    car.heading = car.heading + dt * car.avel;
    const double c2 = std::cos(car.heading);
    const double s2 = std::sin(car.heading);
    car.avel = car.avel * factors.k_spin;

    double rate_long = 0.0;
    double rate_lat = 0.0;
    if (on_ground) {
        rate_long = input.handbrake ? cfg.drift_drag_long : cfg.drag_long;
        rate_lat = input.handbrake ? cfg.drift_grip_lat : cfg.grip_lat;
    }
    const double kl = std::exp(-rate_long * dt);
    const double kt = std::exp(-rate_lat * dt);
    // Velocity is split along and across the new heading and each part decays on its own: on the
    // ground forward keeps exp(-0.9 / 30) ≈ 0.970 and sideways exp(-6 / 30) ≈ 0.819 per tick,
    // while the handbrake gives 0.920 and 0.951, letting the car slide.
    const double fwd = (v.x * c2 + v.y * s2) * kl;
    const double lat = (v.y * c2 - v.x * s2) * kt;
    v = {c2 * fwd - s2 * lat, c2 * lat + s2 * fwd};

    const double speed_in = std::sqrt(v_in.x * v_in.x + v_in.y * v_in.y);
    // Without boost the cap is the larger of max_speed and the speed at the start of the tick
    // minus overspeed_decel * dt, so a car entering at 900 u/s after a boost ends is cut to at
    // most 893.3 u/s and sheds about 6.67 u/s per tick down to 600. Squared speeds are compared
    // and the vector is rescaled only when it exceeds the cap.
    const double cap = car.nitro_time > 0.0
                           ? cfg.nitro_max_speed
                           : std::max(speed_in - cfg.overspeed_decel * dt, cfg.max_speed);
    const double speed2 = v.x * v.x + v.y * v.y;
    if (speed2 > cap * cap) {
        const double len = std::sqrt(speed2);
        v = {cap * (v.x / len), cap * (v.y / len)};
    }

    car.vel = v;
    // Boost time is used up after the cap, so the tick in which it runs out still gets the boost
    // cap.
    car.nitro_time = std::max(car.nitro_time - dt, 0.0);

    // The move uses the final velocity; car.pos itself is not changed here.
    return {{p.x + v.x * dt, p.y + v.y * dt}, c2, s2};
}

}  // namespace Sim
