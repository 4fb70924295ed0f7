/*
 * Tests that run Sim::step for a single tick on a state built from SimTest fixtures, then read
 * back cars, mines, crates and rockets. The checks cover the tick counter, mine and wall damage
 * landing in the same tick, a respawn blocking driving while later phases still run, and an input
 * addressed to a missing car being ignored. Each test places its cars at fixed positions so the
 * expected values can be worked out exactly.
 */
#include "sim/step.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sim_fixture.h"

namespace {

using Sim::Vec2;
using SimTest::ArenaBuilder;

// A default Config shared by every test, so expected numbers such as the radius 31 and half-length
// 17 follow from its defaults.
const Sim::Config kConfig;

TEST(Step, TickGrowsByOneAndTheHashesSeeOnlyItsLow32Bits) {
    const auto arena = ArenaBuilder().build();
    double avel[2] = {};
    // The second tick equals the first plus 2^32, so both share the same low 32 bits and differ
    // only above them.
    const int64_t ticks[2] = {5, (int64_t{1} << 32) + 5};
    for (int i = 0; i < 2; ++i) {
        auto state = SimTest::make_state(arena);
        state.tick = ticks[i];
        Sim::Car& car = SimTest::add_car(state, 7, 0, {500.0, 500.0});
        car.airborne = true;
        car.z = 5.0;
        car.vz = -700.0;
        Sim::step(state, SimTest::input_for(7), Sim::TICK_DT, kConfig);
        EXPECT_EQ(state.tick, ticks[i] + 1);
        avel[i] = state.car(7)->avel;
    }
    // A nonzero spin shows that step did alter the falling car, and equal spins show that bits
    // above the low 32 of tick had no effect.
    EXPECT_NE(avel[0], 0.0);
    EXPECT_EQ(avel[0], avel[1]);
}

// The mine sits exactly on the car, and 300 health is not enough to survive it, so the wreck,
// respawn timer and mine removal all happen within this one step.
TEST(Step, AMineThatEmptiesTheHealthWrecksTheCarInTheSameTick) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {500.0, 500.0}).health = 300.0;
    state.mines.push_back({1, 1, 9, {500.0, 500.0}, true});
    Sim::step(state, SimTest::input_for(1), Sim::TICK_DT, kConfig);
    const Sim::Car& car = *state.car(1);
    EXPECT_EQ(car.health, 0.0);
    EXPECT_EQ(car.last_hit_by, 9);
    EXPECT_EQ(car.respawn_in, 3.0);
    EXPECT_EQ(car.impact, 600.0);
    EXPECT_TRUE(state.mines.empty());
}

TEST(Step, ARespawnedCarDoesNotDriveButTakesPartInTheLaterPhases) {
    // Team 0's base centre is 300 left of the arena centre: the spawn point is 220 toward it.
    auto state = SimTest::make_state(ArenaBuilder(1000.0, 1000.0).base(0, 150.0, 450.0, 100.0, 100.0));
    Sim::Car& car = SimTest::add_car(state, 1, 0, {900.0, 900.0});
    car.respawn_in = 0.02;
    car.health = 0.0;
    car.rockets = 3;
    state.crates.push_back({1, Sim::CrateItem::Rockets, {420.0, 500.0}, 0.0, 0.0});
    state.mines.push_back({1, 1, 9, {420.0, 500.0}, true});  // passed over: protected

    Sim::Input input = SimTest::input_for(1);
    input.throttle = 1.0;
    input.fire = true;
    input.aim = 1.0;  // not used for the rocket: the respawn faces the car toward the centre
    Sim::step(state, input, Sim::TICK_DT, kConfig);
    const Sim::Car& after = *state.car(1);
    EXPECT_EQ(after.pos, (Vec2{420.0, 500.0}));
    EXPECT_EQ(after.heading, 0.0);
    EXPECT_EQ(after.vel, (Vec2{0.0, 0.0}));
    EXPECT_EQ(after.health, 500.0);
    EXPECT_EQ(after.protect, 2.0);
    EXPECT_EQ(after.rockets, 12);  // fired one, then took the crate
    EXPECT_TRUE(state.crates.empty());
    EXPECT_EQ(state.mines.size(), 1u);
    ASSERT_EQ(state.rockets.size(), 1u);
    // Heading 0 after the respawn sends the rocket along +x at 1400, whatever the aim input was.
    EXPECT_EQ(state.rockets[0].vel, (Vec2{1400.0, 0.0}));
}

TEST(Step, AnInputForNoCarPressesNothing) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {500.0, 500.0}, 0.0, {100.0, 0.0});
    Sim::Input input = SimTest::input_for(2);
    input.throttle = 1.0;
    input.fire = true;
    input.drop_mine = true;
    input.nitro = true;
    input.aim = 2.0;
    Sim::step(state, input, Sim::TICK_DT, kConfig);
    const Sim::Car& car = *state.car(1);
    EXPECT_TRUE(state.rockets.empty());
    EXPECT_TRUE(state.mines.empty());
    EXPECT_EQ(state.next_mine_id, 1);
    EXPECT_EQ(state.next_rocket_id, 1);
    EXPECT_EQ(car.nitro, 3);
    EXPECT_EQ(car.turret, 0.0);
    // Input for id 2 does not reach car 1, so it gets no throttle and slows from its starting 100
    // along x.
    EXPECT_LT(car.vel.x, 100.0);  // coasting
}

TEST(Step, DrivingIntoAWallCostsHealthInTheSameTick) {
    auto state = SimTest::make_state(ArenaBuilder().wall(600.0, 0.0, 100.0, 2000.0));
    SimTest::add_car(state, 1, 0, {540.0, 500.0}, 0.0, {400.0, 0.0});
    Sim::step(state, SimTest::input_for(1), Sim::TICK_DT, kConfig);
    const Sim::Car& car = *state.car(1);
    // The front point is held one radius off the wall face at 600: 600 - 31 - 17 = 552 for the
    // centre.
    EXPECT_EQ(car.pos.x, 600.0 - 31.0 - 17.0);
    EXPECT_EQ(car.vel.x, 0.0);
    EXPECT_GT(car.impact, 380.0);
    // Health loss is the impact times 0.2, and the car is recorded as its own last hitter.
    EXPECT_EQ(car.health, 500.0 - car.impact * 0.2);
    EXPECT_EQ(car.last_hit_by, 1);
}

}  // namespace
