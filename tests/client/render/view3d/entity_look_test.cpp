/*
 * Checks the pure look functions for crates, crate items, rockets, mines, flags and particles by
 * feeding them hand-built sim entities and clock times, then comparing the returned visibility,
 * colours, angles and sizes with values traced by hand. Each look depends only on its entity and
 * the time passed in, so no renderer or window is needed.
 */
#include "client/render/view3d/entity_look.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "client/render/view3d/car_look.h"
#include "client/teams.h"

namespace Client {
namespace {

// Turns a Color into an array, so that EXPECT_EQ compares and prints all four channels at once.
std::array<int, 4> rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

// Raylib times in an even and in an odd tenth of a second.
constexpr double EVEN_TENTH = 20.05;
// 20.05 falls in tenth 200 and 20.15 in tenth 201, so the blink test lands on each phase.
constexpr double ODD_TENTH = 20.15;

TEST(EntityLook, OldCratesBlinkAndFallingOnesHaveAMarker) {
    struct Case {
        double age;
        double time;
        bool shown;
    };
    // With 60.0 passed as the blink age, a crate of age 60 or more is shown only in even tenths. A
    // younger one, including age 0, is shown in either tenth.
    const Case cases[] = {
        {60.0, EVEN_TENTH, true}, {60.0, ODD_TENTH, false}, {61.5, ODD_TENTH, false},
        {59.99, ODD_TENTH, true}, {59.99, EVEN_TENTH, true}, {0, ODD_TENTH, true},
    };
    for (const Case& c : cases) {
        Sim::Crate crate;
        crate.age = c.age;
        EXPECT_EQ(crate_shown(crate, 60.0, c.time), c.shown) << c.age << " at " << c.time;
    }

    Sim::Crate crate;
    // A marker appears only for a drop height strictly above 1.0. Exactly 1.0 gives none.
    for (const auto& [drop_height, marker] :
         {std::pair{1.01, true}, {1.0, false}, {0.0, false}, {300.0, true}}) {
        crate.drop_height = drop_height;
        EXPECT_EQ(crate_has_marker(crate), marker) << drop_height;
    }
    // The box's centre: 24 above the drop height plus half its edge, bobbing by 4.
    crate.drop_height = 100;
    // At time 0 the bob adds nothing: 100 + 24 + 13.5, so half the edge is 13.5.
    EXPECT_DOUBLE_EQ(crate_centre_height(crate, 0), 137.5);
    // At time pi/4.4 the bob is at its top: 137.5 + 4 = 141.5.
    EXPECT_NEAR(crate_centre_height(crate, std::numbers::pi / 4.4), 141.5, 1e-9);
}

TEST(EntityLook, CrateItemsHaveTheirColours) {
    EXPECT_EQ(rgba(crate_item_color(Sim::CrateItem::Rockets)), rgba({235, 120, 60, 255}));
    EXPECT_EQ(rgba(crate_item_color(Sim::CrateItem::Health)), rgba({90, 210, 110, 255}));
    EXPECT_EQ(rgba(crate_item_color(Sim::CrateItem::Mines)), rgba({235, 205, 70, 255}));
    EXPECT_EQ(rgba(crate_item_color(Sim::CrateItem::Nitro)), rgba({95, 190, 240, 255}));
}

TEST(EntityLook, RocketsFadeAndPointAlongTheirFlight) {
    struct Case {
        double fade;
        bool visible;
        unsigned char body, flame, core;
    };
    // Body alpha is 255 × (1 − fade), truncated: 0.5 gives 127.5, then 127, and 0.99 gives 2.
    // Flame alpha starts at 229 and scales the same way: 0.5 gives 114. A fade of 1 or more, or
    // NaN, hides the rocket.
    const Case cases[] = {
        {0, true, 255, 229, 255},
        {0.5, true, 127, 114, 127},
        {0.99, true, 2, 2, 2},
        {1, false, 0, 0, 0},
        {1.7, false, 0, 0, 0},
        {-0.5, true, 255, 229, 255},  // clamped to fully shown
        {std::nan(""), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Sim::Rocket rocket;
        rocket.vel = {1400, 0};
        rocket.fade = c.fade;
        const RocketLook look = rocket_look(rocket);
        EXPECT_EQ(look.visible, c.visible) << c.fade;
        if (!c.visible) continue;
        // The body alpha is a scale applied to a base alpha, here full 255.
        EXPECT_EQ(look.body_alpha(255), c.body) << c.fade;
        EXPECT_EQ(look.flame_alpha, c.flame) << c.fade;
        EXPECT_EQ(look.core_alpha, c.core) << c.fade;
    }

    struct Turn {
        Sim::Vec2 vel;
        float degrees;
    };
    // Yaw follows the velocity's direction with y flipped, so −y is +90. The speed does not
    // matter: (−1, 0) gives −180, as does any leftward speed.
    const Turn turns[] = {{{1400, 0}, 0}, {{0, -1400}, 90}, {{0, 1400}, -90}, {{-1, 0}, -180}};
    for (const Turn& t : turns) {
        Sim::Rocket rocket;
        rocket.vel = t.vel;
        EXPECT_NEAR(rocket_look(rocket).yaw_degrees, t.degrees, 1e-4) << t.vel.x << "," << t.vel.y;
    }

    // The flame flickers between 0.6 and 1 of its radius, out of step from one id to the next.
    EXPECT_NEAR(rocket_flame_radius(0, 0), 5.12, 1e-12);
    // Different ids give different flame radii at the same time.
    EXPECT_NE(rocket_flame_radius(1, 3), rocket_flame_radius(2, 3));
    // Sampled across one unit of time, the radius never leaves 0.6 to 1 times 6.4. At id 0 and
    // time 0 it sits at 0.8 × 6.4 = 5.12.
    for (double t = 0; t < 1; t += 0.01) {
        EXPECT_GE(rocket_flame_radius(5, t), 6.4 * 0.6 - 1e-12);
        EXPECT_LE(rocket_flame_radius(5, t), 6.4 + 1e-12);
    }
}

TEST(EntityLook, MineLightsPulseBetweenAQuarterAndFullColour) {
    const double lowest = 1.5 * std::numbers::pi / 3.2;  // sin(3.2 t) = -1
    const double highest = 0.5 * std::numbers::pi / 3.2;
    EXPECT_NEAR(mine_pulse(lowest), 0.25, 1e-12);
    EXPECT_NEAR(mine_pulse(highest), 1, 1e-12);
    // The pulse scales the colour channels, so at 0.25 the team colour darkens to a quarter.
    EXPECT_EQ(rgba(mine_light(team_color(0), mine_pulse(lowest))),
              rgba({25, 47, 63, 255}));
    // At a full pulse of 1 the team colour comes back unchanged.
    EXPECT_EQ(rgba(mine_light(team_color(0), 1)), rgba(team_color(0)));
    EXPECT_EQ(mine_light(Color{200, 100, 50, 77}, 0.5).a, 77) << "alpha kept";
}

TEST(EntityLook, AFlagShowsItsGemUnlessCarried) {
    Sim::Flag at_home;
    Sim::Flag dropped;
    dropped.at_home = false;
    dropped.pos = {500, 500};
    Sim::Flag carried;
    carried.at_home = false;
    carried.carrier = 3;
    // Only a carrier hides the standing gem. A flag away from home with no carrier still stands.
    EXPECT_TRUE(flag_gem_standing(at_home));
    EXPECT_TRUE(flag_gem_standing(dropped));
    EXPECT_FALSE(flag_gem_standing(carried));
    // The carried one floats over its carrier instead, and every gem bobs by 5.
    EXPECT_NEAR(gem_bob(std::numbers::pi / 4.4), 5, 1e-12);
    // At time 2 the gem has spun 90 degrees.
    EXPECT_DOUBLE_EQ(gem_spin(2), 90);
}

TEST(EntityLook, ParticlesShrinkAndFadeOverTheirLife) {
    Renderer3D::Particle particle;
    particle.pos = {100, 200};
    particle.z = 10;
    particle.size = 6;
    particle.life = 2;
    particle.color = {10, 20, 30, 40};
    struct Case {
        double age;
        float edge;
        unsigned char alpha;
    };
    // With life 2 and birth size 6, edge and alpha both fall linearly. Age 1 gives edge 3 and
    // alpha 127, age 1.5 gives 1.5 and 63, and from age 2 on both clamp at 0.
    const Case cases[] = {{0, 6, 255}, {1, 3, 127}, {1.5, 1.5, 63}, {2, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        particle.age = c.age;
        const ParticleCube cube = particle_cube(particle);
        EXPECT_FLOAT_EQ(cube.edge, c.edge) << c.age;
        EXPECT_EQ(cube.color.a, c.alpha) << c.age;
        EXPECT_EQ(cube.color.r, 10);
        // The centre stays half the birth size above the particle.
        EXPECT_FLOAT_EQ(cube.centre.y, 13) << c.age;
        // The sim's 2-D position maps to x and z, while the particle's height z becomes y: 10 + 6
        // / 2 = 13.
        EXPECT_FLOAT_EQ(cube.centre.x, 100);
        EXPECT_FLOAT_EQ(cube.centre.z, 200);
    }
}

}  // namespace
}  // namespace Client
