/*
 * Computes the colours, visibility and animation values that the 3-D drawing passes use for
 * crates, mines, rockets, flags and particles. Each is a pure function of entity state and raylib
 * time. Every byte passes through scaled_byte, and its inputs stay within 0..255 because they are
 * either clamped or scaled by factors no larger than 1.
 */
#include "client/render/view3d/entity_look.h"

#include <algorithm>
#include <cmath>

#include "client/render/blink.h"
#include "client/render/map_style.h"
#include "client/render/view3d/car_look.h"

namespace Client {

namespace {

// Crates whose drop height is above this are still falling.
constexpr double LANDED_HEIGHT = 1;

// Truncates toward zero rather than rounding: 127.9 becomes 127.
unsigned char scaled_byte(double value) { return static_cast<unsigned char>(value); }

}  // namespace

Color crate_item_color(Sim::CrateItem item) {
    switch (item) {
        case Sim::CrateItem::Rockets: return {235, 120, 60, 255};
        case Sim::CrateItem::Health: return {90, 210, 110, 255};
        case Sim::CrateItem::Mines: return {235, 205, 70, 255};
        case Sim::CrateItem::Nitro: return {95, 190, 240, 255};
    }
    // The session refuses other items; should one slip through it shows white.
    return {255, 255, 255, 255};
}

double mine_pulse(double time) {
    // The sine is mapped from -1..1 to 0..1 and then to 0.25..1, so a mine light never goes fully
    // dark. At time 0 the pulse is 0.625.
    return 0.25 + 0.75 * (0.5 + 0.5 * std::sin(MINE_PULSE_RATE * time));
}

Color mine_light(Color team, double pulse) {
    return {scaled_byte(team.r * pulse), scaled_byte(team.g * pulse), scaled_byte(team.b * pulse),
            team.a};
}

bool crate_shown(const Sim::Crate& crate, double crate_life, double time) {
    // Only a crate at or past crate_life can be hidden, and only during the frames where
    // blink_hidden is true.
    return !(crate.age >= crate_life && blink_hidden(time));
}

bool crate_has_marker(const Sim::Crate& crate) { return crate.drop_height > LANDED_HEIGHT; }

double crate_centre_height(const Sim::Crate& crate, double time) {
    // Example: drop_height 0 with the sine at 0 gives 0 + 24 + 0 + 13.5 = 37.5 above the ground.
    return crate.drop_height + CRATE_HOVER + CRATE_BOB * std::sin(BOB_RATE * time) +
           CRATE_SIZE / 2;
}

unsigned char RocketLook::body_alpha(unsigned char alpha) const {
    return scaled_byte(alpha * opacity);
}

RocketLook rocket_look(const Sim::Rocket& rocket) {
    RocketLook look;
    // A fade of 0 draws fully opaque; a fade of 1 or more leaves opacity 0 and nothing visible.
    look.opacity = std::clamp(1 - rocket.fade, 0.0, 1.0);
    // NaN fades fail this test too: nothing to draw.
    if (!(look.opacity > 0)) return look;
    look.visible = true;
    // rlRotatef about +y turns +x toward -z, while map y is drawn as 3-D z, so the heading angle
    // is negated.
    look.yaw_degrees = float(-std::atan2(rocket.vel.y, rocket.vel.x) * MAP_RAD2DEG);
    look.flame_alpha = scaled_byte(255 * std::clamp(0.9 * look.opacity, 0.0, 1.0));
    look.core_alpha = scaled_byte(255 * look.opacity);
    return look;
}

double rocket_flame_radius(int32_t id, double time) {
    // The factor ranges over 0.6..1.0, so the flame radius stays between 3.84 and 6.4 units.
    return ROCKET_FLAME_RADIUS * (0.8 + 0.2 * std::sin(ROCKET_FLICKER_RATE * time + id));
}

bool flag_gem_standing(const Sim::Flag& flag) { return !flag.carrier.has_value(); }

ParticleCube particle_cube(const Renderer3D::Particle& particle) {
    // Stepped particles are younger than their life; the clamp keeps any other a valid byte.
    const double k = std::clamp(1 - particle.age / particle.life, 0.0, 1.0);
    const float edge = float(particle.size * k);
    // The centre rises by half the full size rather than half the shrunken edge, so a shrinking
    // cube's bottom lifts off its height z.
    return {{float(particle.pos.x), float(particle.z + particle.size / 2), float(particle.pos.y)},
            edge,
            {particle.color.r, particle.color.g, particle.color.b, scaled_byte(255 * k)}};
}

}  // namespace Client
