/*
 * Tests vertical motion. The landing hash turns a car id and a second number into a fixed value in
 * [-1, 1]. apply_landing turns a downward speed into spin and health loss. update_height snaps a
 * car to the ground under it, lets it fly off a ramp top under gravity 900, and lands it again.
 */
#include "sim/height.h"

#include <gtest/gtest.h>

#include "sim/hashes.h"
#include "sim_fixture.h"

namespace {

using SimTest::ArenaBuilder;
using SimTest::PhaseEnv;

// The hashes are unsigned 32-bit values and accept a negative id. hash_to_unit takes the hash mod
// 2001, subtracts 1000 and divides by 1000, so 0 gives -1 and 2000 gives 1.
TEST(Hashes, WrapAtThirtyTwoBits) {
    EXPECT_EQ(Sim::landing_hash(7, 100), 1303370405u);
    EXPECT_EQ(Sim::landing_hash(3, 0), 121509u);
    EXPECT_EQ(Sim::landing_hash(-1, 5), 1760166332u);
    EXPECT_EQ(Sim::collision_hash(100, 1, 2), 820235173u);
    EXPECT_NEAR(Sim::hash_to_unit(1303370405u), 0.046, 1e-15);  // 1303370405 mod 2001 = 1046
    EXPECT_EQ(Sim::hash_to_unit(0u), -1.0);
    EXPECT_EQ(Sim::hash_to_unit(2000u), 1.0);
}

// In the cases, spin grows as (|vz| - 150) / 600 capped at 1: -300 gives 0.25 and -400 gives
// 250/600. Damage is (|vz| - 400) / 400 x 100 capped at 100: -750 gives 87.5 and -900 reaches the
// cap. Any nonzero protect prevents the damage but not the spin.
struct Landing {
    double vz;
    double protect;
    double spin_factor;  // of LANDING_SPIN_MAX x q
    double health_lost;
};

class LandingTest : public ::testing::TestWithParam<Landing> {};

TEST_P(LandingTest, SpinAndDamageGrowWithTheLandingSpeed) {
    const Landing landing = GetParam();
    auto state = SimTest::make_state();
    Sim::Car& car = SimTest::add_car(state, 7, 0, {});
    car.avel = 0.5;
    car.protect = landing.protect;
    // The 100 here is the number passed to landing_hash together with car id 7, which the expected
    // spin below recomputes.
    const PhaseEnv env({}, 100);
    Sim::apply_landing(car, landing.vz, env.ctx);

    const double q = Sim::hash_to_unit(Sim::landing_hash(7, 100));
    if (landing.spin_factor == 0.0)
        EXPECT_EQ(car.avel, 0.5);
    else
        EXPECT_EQ(car.avel, ((q * landing.spin_factor) * 4.5) + 0.5);
    EXPECT_EQ(car.health, 500.0 - landing.health_lost);
    // The last hitter is only recorded when the landing actually cost health.
    EXPECT_EQ(car.last_hit_by.has_value(), landing.health_lost > 0.0);
}

INSTANTIATE_TEST_SUITE_P(Landings, LandingTest,
                         ::testing::Values(Landing{-750.0, 0.0, 1.0, 87.5},
                                           Landing{-300.0, 0.0, 0.25, 0.0},
                                           Landing{-100.0, 0.0, 0.0, 0.0},
                                           Landing{-150.0, 0.0, 0.0, 0.0},   // not below
                                           Landing{-400.0, 0.0, 250.0 / 600.0, 0.0},
                                           Landing{-900.0, 0.0, 1.0, 100.0},  // damage capped
                                           Landing{-750.0, 0.5, 1.0, 0.0}));  // protected

TEST(Height, NearTheGroundTheCarSnapsAndFollowsIt) {
    // The ramp rises 100 across its span; at x = 300 its surface is 50, halfway.
    auto state = SimTest::make_state(
        ArenaBuilder().ramp({200.0, 100.0, 200.0, 200.0}, 100.0, true, true));
    Sim::Car& car = SimTest::add_car(state, 1, 0, {300.0, 200.0});  // surface 50
    car.z = 45.0;
    const PhaseEnv env;
    // The car is 5 below the surface, within snapping distance. It is lifted to the surface, and
    // vz becomes that rise per tick.
    Sim::update_height(car, *state.map, env.ctx);
    EXPECT_EQ(car.z, 50.0);
    EXPECT_EQ(car.vz, 5.0 / Sim::TICK_DT);
    EXPECT_FALSE(car.airborne);
}

// Past the ramp the ground is at 0, far below a car at 98. The car stays airborne, and vz loses
// 900 x TICK_DT before z is advanced with the new vz.
TEST(Height, LeavingTheTopOfARampTheCarKeepsClimbingThenFalls) {
    auto state = SimTest::make_state();  // flat ground past the ramp's end
    Sim::Car& car = SimTest::add_car(state, 1, 0, {410.0, 200.0});
    car.z = 98.0;
    car.vz = 150.0;
    const PhaseEnv env;
    Sim::update_height(car, *state.map, env.ctx);
    EXPECT_TRUE(car.airborne);
    EXPECT_EQ(car.vz, 150.0 - 900.0 * Sim::TICK_DT);
    EXPECT_EQ(car.z, 98.0 + Sim::TICK_DT * (150.0 - 900.0 * Sim::TICK_DT));

    int ticks = 1;
    // The loop is capped at 100 ticks so a car that never lands fails the test instead of hanging.
    while (car.airborne && ticks < 100) {
        Sim::update_height(car, *state.map, env.ctx);
        ++ticks;
    }
    EXPECT_FALSE(car.airborne);
    EXPECT_EQ(car.z, 0.0);
    EXPECT_GT(ticks, 10);
}

// At 11 above the ground and falling at 750, the car snaps down. vz becomes the snap's -11 per
// tick, yet spin and damage use the -750 it had: 500 - 87.5 = 412.5, and spin factor 1 on a
// starting avel of 0.
TEST(Height, AirborneCarComingWithinTheSnapLandsWithItsCurrentSpeed) {
    auto state = SimTest::make_state();
    Sim::Car& car = SimTest::add_car(state, 7, 0, {500.0, 500.0});
    car.airborne = true;
    car.z = 11.0;
    car.vz = -750.0;
    const PhaseEnv env({}, 100);
    Sim::update_height(car, *state.map, env.ctx);
    EXPECT_FALSE(car.airborne);
    EXPECT_EQ(car.z, 0.0);
    EXPECT_EQ(car.vz, -11.0 / Sim::TICK_DT);
    EXPECT_EQ(car.health, 412.5);
    EXPECT_EQ(car.avel, (Sim::hash_to_unit(Sim::landing_hash(7, 100)) * 1.0) * 4.5 + 0.0);
}

// Here the car passes through the ground within one tick. Damage uses the speed after this tick's
// gravity, and vz is then zeroed rather than set to a snap speed.
TEST(Height, FallingThroughTheGroundLandsWithTheNewSpeed) {
    auto state = SimTest::make_state();
    Sim::Car& car = SimTest::add_car(state, 1, 0, {500.0, 500.0});
    car.airborne = true;
    car.z = 20.0;
    car.vz = -600.0;
    const PhaseEnv env;
    Sim::update_height(car, *state.map, env.ctx);
    // -630 at landing: (630 - 400) / 400 x 100 = 57.5
    EXPECT_EQ(car.health, 500.0 - ((-400.0 - (-600.0 - 900.0 * Sim::TICK_DT)) / 400.0) * 100.0);
    EXPECT_EQ(car.z, 0.0);
    EXPECT_EQ(car.vz, 0.0);
    EXPECT_FALSE(car.airborne);
}

}  // namespace
