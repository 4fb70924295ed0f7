/*
 * Pins the default tuning record, the fixed step constants, a new car's starting values and the
 * capsule and ramp geometry helpers to literal numbers. Each block of reals is checked against a
 * parallel array whose length a static_assert keeps equal, and a failure reports the array index,
 * so a changed default shows exactly which value moved. Config's size is asserted as well, so a
 * field added without a matching check here fails to compile.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "sim/caps.h"
#include "sim/config.h"
#include "sim/constants.h"
#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/geometry.h"

namespace {

TEST(Config, HoldsTheBuiltInTuningValues) {
    const Sim::Config c;
    // The order of this list must match expected_reals entry by entry; the failure message prints
    // only the index.
    const double reals[] = {
        c.accel, c.reverse_accel, c.max_speed, c.steer_rate, c.steer_full_speed, c.vel_turn,
        c.drag_long, c.grip_lat, c.drift_drag_long, c.drift_grip_lat, c.car_radius, c.flag_radius,
        c.gravity, c.car_contact_height, c.impact_damage, c.impact_threshold, c.restitution,
        c.impulse_spin, c.spin_damping, c.car_length, c.respawn_delay, c.spawn_protection,
        c.nitro_accel, c.nitro_max_speed, c.nitro_duration, c.overspeed_decel, c.fall_duration,
        c.fall_respawn_delay, c.fall_drag, c.mine_margin, c.blast_damage, c.rocket_speed,
        c.blast_radius, c.rocket_life, c.muzzle_offset, c.crate_fall_speed, c.crate_margin,
    };
    const double expected_reals[] = {
        600.0, 500.0, 600.0, 3.0,   150.0,  0.5,   0.9,   6.0,    2.5, 1.5,  31.0,  70.0,
        900.0, 40.0,  0.2,   25.0,  0.7,    0.0035, 3.0,  96.0,   3.0,   2.0,    1100.0,   900.0,
        7.5,   200.0, 3.0,   2.0,   1.5,    12.0,  375.0, 1400.0, 130.0, 1.2,    70.0,     260.0,
        30.0,
    };
    static_assert(std::size(reals) == std::size(expected_reals));
    for (std::size_t i = 0; i < std::size(reals); ++i) EXPECT_EQ(reals[i], expected_reals[i]) << i;

    // The crate amounts must stay 32-bit integers, since a car's stock of rockets, mines and nitro
    // is int32_t.
    static_assert(std::is_same_v<decltype(c.crate_rockets), int32_t>);
    static_assert(std::is_same_v<decltype(c.crate_mines), int32_t>);
    static_assert(std::is_same_v<decltype(c.crate_nitro), int32_t>);
    EXPECT_EQ(c.crate_rockets, 10);
    EXPECT_EQ(c.crate_mines, 3);
    EXPECT_EQ(c.crate_nitro, 2);
    EXPECT_EQ(c.crate_health, 250.0);
    EXPECT_EQ(c.crate_life, 60.0);
    EXPECT_EQ(c.crate_grace, 3.0);
    // 37 leading reals, three integers, three trailing reals: nothing else hides in the record.
    static_assert(sizeof(Sim::Config) == 40 * sizeof(double) + 3 * sizeof(int32_t) + 4);
}

// The step's fixed constants and a car's capacities, as literal values: the loopback test server
// steps with the same constants, so only fixed numbers can tell when one of them changes.
TEST(Constants, HoldTheValuesTheServerStepsWith) {
    // Compared exactly in hex, so even a last-bit change in the tick length fails.
    EXPECT_EQ(Sim::TICK_DT, 0x1.1111111111111p-5);  // the double nearest to 1/30
    EXPECT_EQ(Sim::TWO_PI, 6.283185307179586);
    const double reals[] = {
        Sim::GEOM_EPSILON,          Sim::GROUND_TOLERANCE,     Sim::STEER_MIN_SPEED,
        Sim::SPAWN_DISTANCE,        Sim::GROUND_SNAP,          Sim::RAMP_SIDE_DEPTH,
        Sim::LANDING_SPIN_THRESHOLD, Sim::LANDING_SPIN_RANGE,  Sim::LANDING_SPIN_MAX,
        Sim::LANDING_DAMAGE_THRESHOLD, Sim::LANDING_DAMAGE_RANGE, Sim::LANDING_DAMAGE_MAX,
        Sim::HEAD_ON_COS,           Sim::MAX_HEALTH,
    };
    // Same order as the list above; for example GROUND_TOLERANCE is 1.0, the height at which a car
    // still counts as on the ground in the driving tests.
    const double expected[] = {1e-9,   1.0,   0.001, 220.0, 12.0,  24.0, -150.0,
                               600.0,  4.5,   -400.0, 400.0, 100.0, 0.5,  500.0};
    static_assert(std::size(reals) == std::size(expected));
    for (std::size_t i = 0; i < std::size(reals); ++i) EXPECT_EQ(reals[i], expected[i]) << i;
    EXPECT_EQ(Sim::SEPARATION_PASSES, 3);
    EXPECT_EQ(Sim::MAX_ROCKETS, 20);
    EXPECT_EQ(Sim::MAX_MINES, 5);
    EXPECT_EQ(Sim::MAX_NITRO, 3);
}

TEST(Car, NewCarIsInPlayWithFullHealthAndAmmunition) {
    const Sim::Car car(7, 2);
    EXPECT_EQ(car.id, 7);
    EXPECT_EQ(car.team, 2);
    EXPECT_EQ(car.health, 500.0);
    EXPECT_EQ(car.nitro, Sim::MAX_NITRO);
    // The constant and the literal 3 are both checked, so a change to MAX_NITRO fails here.
    EXPECT_EQ(car.nitro, 3);
    EXPECT_EQ(car.mines, 5);
    EXPECT_EQ(car.rockets, 20);
    EXPECT_EQ(car.respawn_in, 0.0);
    EXPECT_TRUE(car.in_play());
    EXPECT_FALSE(car.carrying.has_value());
    EXPECT_FALSE(car.last_hit_by.has_value());
    EXPECT_EQ(car.pos, (Sim::Vec2{0.0, 0.0}));
    EXPECT_EQ(car.vel, (Sim::Vec2{0.0, 0.0}));
    EXPECT_EQ(car.nitro_time, 0.0);
    EXPECT_FALSE(car.airborne);
    EXPECT_FALSE(car.fell);
}

TEST(Capsule, HalfLengthIsSeventeenAndACircleWhenTheCarIsShort) {
    Sim::Config config;
    // 96 / 2 - 31 = 17: half the car length minus its radius.
    EXPECT_EQ(Sim::capsule_half_length(config), 17.0);
    config.car_length = 62.0;  // exactly twice the radius
    // 62 / 2 - 31 = 0, so the capsule becomes a circle.
    EXPECT_EQ(Sim::capsule_half_length(config), 0.0);
    config.car_length = 10.0;
    // A length shorter than the diameter gives 0, not a negative half-length.
    EXPECT_EQ(Sim::capsule_half_length(config), 0.0);

    Sim::Car car(1, 0);
    car.pos = {100.0, 100.0};
    car.heading = 1.0;
    // With half-length 0 the closest point is the centre, whatever the heading or the target.
    EXPECT_EQ(Sim::closest_on_capsule(car, {500.0, -20.0}, 0.0), car.pos);
}

TEST(Capsule, ClosestPointIsClampedToTheSegment) {
    Sim::Car car(1, 0);
    // Heading 0 puts the segment along x, from 83 to 117 at y 50.
    car.pos = {100.0, 50.0};
    struct Case {
        Sim::Vec2 p;
        Sim::Vec2 expected;
    };
    const Case cases[] = {
        {{300.0, 80.0}, {117.0, 50.0}},   // beyond the front point
        {{-300.0, 80.0}, {83.0, 50.0}},   // beyond the back point
        {{105.0, -40.0}, {105.0, 50.0}},  // beside the segment
    };
    for (const Case& c : cases) EXPECT_EQ(Sim::closest_on_capsule(car, c.p, 17.0), c.expected);
}

TEST(GroundHeight, HighestCoveringRampWithClosedEdges) {
    Sim::Map map;
    map.width = 1000.0;
    map.height = 1000.0;
    // Both ramps cover x 100 to 300 and y 100 to 200; the second is lower, with its height running
    // in the opposite direction.
    map.ramps.push_back({{100.0, 100.0, 200.0, 100.0}, 100.0, true, true});    // rises along +x
    map.ramps.push_back({{100.0, 100.0, 200.0, 100.0}, 40.0, false, false});   // falls along +y
    struct Case {
        Sim::Vec2 p;
        double expected;
    };
    const Case cases[] = {
        {{50.0, 50.0}, 0.0},     // outside every ramp
        {{100.0, 150.0}, 20.0},  // low edge of the first ramp, second ramp at half height
        {{300.0, 200.0}, 100.0}, // far corner is still inside
        {{200.0, 100.0}, 50.0},  // second ramp is 40 at its top edge, first gives 50
        {{300.01, 150.0}, 0.0},  // just outside
    };
    for (const Case& c : cases) EXPECT_EQ(Sim::ground_height(map, c.p), c.expected);
}

}  // namespace
