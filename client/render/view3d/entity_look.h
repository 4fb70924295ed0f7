#pragma once

// The pure decisions and colours of the 3-D view's small entities (mines, crates, rockets, flags)
// and of its particles. The drawing passes put these on screen; no raylib calls here.

#include <raylib.h>

#include "client/render/view3d/renderer3d.h"
#include "sim/entities.h"
#include "sim/types.h"

namespace Client {

// rad/s: pulse of a mine's light.
inline constexpr double MINE_PULSE_RATE = 3.2;
// units: edge of a crate box; its bottom hovers CRATE_HOVER above the ground plus its drop height.
inline constexpr double CRATE_SIZE = 27;
inline constexpr double CRATE_HOVER = 24;
// units, degrees/s: crate bob amplitude and spin (the bob runs at the gems' rate).
inline constexpr double CRATE_BOB = 4;
inline constexpr double CRATE_SPIN = 40;
// Alpha of the marker on the ground under a falling crate.
inline constexpr unsigned char CRATE_MARKER_ALPHA = 76;
// units: height rockets fly at.
inline constexpr double ROCKET_HEIGHT = 39.0;
// units, rad/s: radius of a rocket's flame at full size, and its flicker.
inline constexpr double ROCKET_FLAME_RADIUS = 6.4;
inline constexpr double ROCKET_FLICKER_RATE = 40;
inline constexpr Color ROCKET_GLOW{255, 230, 180, 255};
inline constexpr Color ROCKET_FLAME{255, 140, 40, 255};

// The colour of a crate's item, opaque.
Color crate_item_color(Sim::CrateItem item);

// Brightness 0.25..1 of every mine's light at raylib time t.
double mine_pulse(double time);
// A mine's light: its team colour with r, g and b scaled by `pulse`, alpha kept. Before fog.
Color mine_light(Color team, double pulse);

// Whether a crate shows this frame: one past crate_life blinks, hidden during odd tenths.
bool crate_shown(const Sim::Crate& crate, double crate_life, double time);
// Whether a marker on the ground shows where a still falling crate will land.
bool crate_has_marker(const Sim::Crate& crate);
// Height of a crate box's centre above the ground at raylib time t.
double crate_centre_height(const Sim::Crate& crate, double time);

// How a rocket shows: nothing when `visible` is false (it has faded out outside the arena);
// otherwise its turn about the vertical (degrees, so that local +x runs along its flight) and the
// alphas of its body, flame and core.
struct RocketLook {
    bool visible = false;
    double opacity = 0;  // 1 - fade, clamped to 0..1
    float yaw_degrees = 0;
    unsigned char flame_alpha = 0;
    unsigned char core_alpha = 0;
    // Scales a colour's alpha (the fogged body colour) by the opacity.
    unsigned char body_alpha(unsigned char alpha) const;
};
RocketLook rocket_look(const Sim::Rocket& rocket);
// The flame's radius at raylib time t; the id puts each rocket's flicker out of step.
double rocket_flame_radius(int32_t id, double time);

// A flag's pad at its home always shows; its gem floats where the flag lies unless it is carried
// (then the carrier shows it).
bool flag_gem_standing(const Sim::Flag& flag);

// A particle as drawn: a cube of edge `edge` centred at `centre` (3-D), shrinking and fading
// linearly over its life.
struct ParticleCube {
    Vector3 centre{};
    float edge = 0;
    Color color{};
};
ParticleCube particle_cube(const Renderer3D::Particle& particle);

}  // namespace Client
