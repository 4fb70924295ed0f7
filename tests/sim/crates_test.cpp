/*
 * Drives the crate phases directly on hand-built states: falling and ageing, expiry after landing,
 * and pick-up by cars within reach. crate_at builds crates at any height or age, so each test
 * starts at the moment it needs. The pick-up cases are parameterised by the car's stock before and
 * after, covering the caps and the rule that a car with nothing to gain leaves the crate for
 * others. Every crate in these tests has a unique id, so the survivors can be identified after
 * removals.
 */
#include "sim/crates.h"

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace {

using Sim::CrateItem;
using Sim::Vec2;
using SimTest::PhaseEnv;

// drop_height 0 means the crate has already landed; age counts only once it is on the ground.
Sim::Crate crate_at(int32_t id, CrateItem item, Vec2 pos, double drop_height = 0.0, double age = 0.0) {
    Sim::Crate crate;
    crate.id = id;
    crate.item = item;
    crate.pos = pos;
    crate.drop_height = drop_height;
    crate.age = age;
    return crate;
}

TEST(Crates, DroppedFrom200LandsInItsTwentyFourthTickAndAgesFromTheNext) {
    auto state = SimTest::make_state();
    state.crates.push_back(crate_at(1, CrateItem::Health, {500.0, 500.0}, 200.0));
    const PhaseEnv idle;
    // With the default crate_fall_speed of 260 and a tick near 1/30, 23 ticks cover about 199.3 of
    // the 200, so the height is still above zero here and reaches 0 only in the 24th tick.
    for (int tick = 1; tick <= 23; ++tick) {
        Sim::descend_and_age_crates(state, idle.ctx);
        EXPECT_GT(state.crates[0].drop_height, 0.0) << tick;
    }
    Sim::descend_and_age_crates(state, idle.ctx);
    EXPECT_EQ(state.crates[0].drop_height, 0.0);
    // Age stays 0 in the landing tick, so ageing starts one tick later and the lifetime is counted
    // from the first full tick on the ground.
    EXPECT_EQ(state.crates[0].age, 0.0);  // the landing tick does not age it
    Sim::descend_and_age_crates(state, idle.ctx);
    EXPECT_EQ(state.crates[0].age, Sim::TICK_DT);
}

TEST(Crates, LandedCrateIsRemovedInItsAgeingTickThatReaches63) {
    auto state = SimTest::make_state();
    state.crates.push_back(crate_at(1, CrateItem::Mines, {500.0, 500.0}));
    // The second crate starts 10 seconds older, so it must vanish first, leaving only crate 1.
    state.crates.push_back(crate_at(2, CrateItem::Mines, {700.0, 500.0}, 0.0, 10.0));
    const PhaseEnv idle;
    int ticks = 0;
    int older_gone_at = 0;
    // The 5000 cap ends the loop if crates never expire, so a broken expiry fails the count check
    // instead of hanging.
    while (!state.crates.empty() && ticks < 5000) {
        // run_crates is the whole crate phase, not descend_and_age_crates alone, so removal is
        // exercised too.
        Sim::run_crates(state, idle.ctx);
        ++ticks;
        if (older_gone_at == 0 && state.crates.size() == 1) {
            older_gone_at = ticks;
            EXPECT_EQ(state.crates[0].id, 1);
        }
    }
    // The older crate must go well before the younger one, at about (63 - 10) × 30 ticks, which
    // lies inside these bounds.
    EXPECT_GT(older_gone_at, 1500);
    EXPECT_LT(older_gone_at, 1891);
    // The fresh crate disappears in tick 1891, just past 63 × 30 = 1890.
    EXPECT_EQ(ticks, 1891);
}

// One row per pick-up case: the car's stock before, whether the crate is taken, and the stock
// after.
struct PickUp {
    const char* name;
    CrateItem item;
    int32_t rockets;
    double health;
    int32_t mines;
    int32_t nitro;
    bool taken;
    int32_t rockets_after;
    double health_after;
    int32_t mines_after;
    int32_t nitro_after;
};

class PickUpTest : public ::testing::TestWithParam<PickUp> {};

TEST_P(PickUpTest, FillsUpToTheCapAndAFullCarLeavesTheCrate) {
    const PickUp c = GetParam();
    auto state = SimTest::make_state();
    Sim::Car& car = SimTest::add_car(state, 1, 0, {500.0, 500.0});
    car.rockets = c.rockets;
    car.health = c.health;
    car.mines = c.mines;
    car.nitro = c.nitro;
    // The crate lies 40 from the car's centre, inside reach.
    state.crates.push_back(crate_at(1, c.item, {500.0, 540.0}));
    const PhaseEnv idle;
    Sim::pick_up_crates(state, idle.ctx);
    EXPECT_EQ(state.crates.empty(), c.taken);
    const Sim::Car& after = *state.car(1);
    EXPECT_EQ(after.rockets, c.rockets_after);
    EXPECT_EQ(after.health, c.health_after);
    EXPECT_EQ(after.mines, c.mines_after);
    EXPECT_EQ(after.nitro, c.nitro_after);
}

// Rows show the amounts and caps: health +250 up to 500, rockets +10 up to 20, mines up to 5,
// nitro +2 up to 3; a car already at the cap for that item leaves the crate in place.
INSTANTIATE_TEST_SUITE_P(
    Crates, PickUpTest,
    ::testing::Values(
        PickUp{"health full", CrateItem::Health, 20, 500.0, 5, 3, false, 20, 500.0, 5, 3},
        PickUp{"health 495", CrateItem::Health, 20, 495.0, 5, 3, true, 20, 500.0, 5, 3},
        PickUp{"health 100", CrateItem::Health, 20, 100.0, 5, 3, true, 20, 350.0, 5, 3},
        PickUp{"rockets 18", CrateItem::Rockets, 18, 500.0, 5, 3, true, 20, 500.0, 5, 3},
        PickUp{"rockets 0", CrateItem::Rockets, 0, 500.0, 5, 3, true, 10, 500.0, 5, 3},
        PickUp{"rockets full", CrateItem::Rockets, 20, 100.0, 0, 0, false, 20, 100.0, 0, 0},
        PickUp{"mines 4", CrateItem::Mines, 20, 500.0, 4, 3, true, 20, 500.0, 5, 3},
        PickUp{"mines full", CrateItem::Mines, 0, 100.0, 5, 0, false, 0, 100.0, 5, 0},
        PickUp{"nitro 2", CrateItem::Nitro, 20, 500.0, 5, 2, true, 20, 500.0, 5, 3},
        PickUp{"nitro 0", CrateItem::Nitro, 20, 500.0, 5, 0, true, 20, 500.0, 5, 2},
        PickUp{"nitro full", CrateItem::Nitro, 0, 100.0, 0, 3, false, 0, 100.0, 0, 3}),
    [](const auto& info) {
        // Test parameter names may hold only letters, digits and underscores, so spaces in the
        // case names become underscores.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(Crates, FullCarLeavesTheCrateToTheNextCarEvenAFartherOne) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {500.0, 500.0});  // full health, right on it
    // Car 2 starts at 300 health and reaches the cap of 500, not 550.
    SimTest::add_car(state, 2, 0, {500.0, 450.0}).health = 300.0;  // 50 away
    state.crates.push_back(crate_at(1, CrateItem::Health, {500.0, 500.0}));
    const PhaseEnv idle;
    Sim::pick_up_crates(state, idle.ctx);
    EXPECT_TRUE(state.crates.empty());
    EXPECT_EQ(state.car(2)->health, 500.0);
}

TEST(Crates, ReachIsMeasuredFromTheCapsule) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {500.0, 500.0}).rockets = 0;  // facing +x: front point at 517
    // Crate 1 lies 61 beyond the front point and crate 2 lies 61.5 to the side of the centre; with
    // car_radius 31 and crate_margin 30 that puts the reach at 61 from the capsule segment, so
    // only crate 1 is taken.
    state.crates.push_back(crate_at(1, CrateItem::Rockets, {517.0 + 61.0, 500.0}));
    state.crates.push_back(crate_at(2, CrateItem::Rockets, {500.0, 500.0 + 61.5}));
    const PhaseEnv idle;
    Sim::pick_up_crates(state, idle.ctx);
    ASSERT_EQ(state.crates.size(), 1u);
    EXPECT_EQ(state.crates[0].id, 2);
    EXPECT_EQ(state.car(1)->rockets, 10);
}

TEST(Crates, FallingCratesAreNotTakenButProtectedAndAirborneCarsTakeLandedOnes) {
    auto state = SimTest::make_state();
    Sim::Car& car = SimTest::add_car(state, 1, 0, {500.0, 500.0});
    car.protect = 1.5;
    // At z 60 and airborne, car 1 still takes the landed crate 3, lying 10 away.
    car.z = 60.0;
    car.airborne = true;
    car.mines = 0;
    Sim::Car& wrecked = SimTest::add_car(state, 2, 0, {800.0, 500.0});
    wrecked.respawn_in = 1.0;
    wrecked.mines = 0;
    // Crate 1 is within reach of car 1 but still 50 up, so it stays.
    state.crates.push_back(crate_at(1, CrateItem::Mines, {500.0, 500.0}, 50.0));  // still falling
    state.crates.push_back(crate_at(2, CrateItem::Mines, {800.0, 500.0}));        // wreck only
    state.crates.push_back(crate_at(3, CrateItem::Mines, {510.0, 500.0}));
    const PhaseEnv idle;
    Sim::pick_up_crates(state, idle.ctx);
    ASSERT_EQ(state.crates.size(), 2u);
    EXPECT_EQ(state.crates[0].id, 1);
    EXPECT_EQ(state.crates[1].id, 2);
    // Car 1 gains exactly one crate's 3 mines, from crate 3.
    EXPECT_EQ(state.car(1)->mines, 3);
    EXPECT_EQ(state.car(2)->mines, 0);
}

TEST(Crates, OneCarTakesSeveralCratesInOneTickWhileNotFull) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {500.0, 500.0}).rockets = 5;
    SimTest::add_car(state, 2, 0, {540.0, 500.0}).rockets = 0;
    // Each car's segment end lies 3 from the crates (car 1's front at 517, car 2's back at 523),
    // so distance does not separate them here.
    for (int i = 1; i <= 3; ++i) state.crates.push_back(crate_at(i, CrateItem::Rockets, {520.0, 500.0}));
    const PhaseEnv idle;
    Sim::pick_up_crates(state, idle.ctx);
    EXPECT_TRUE(state.crates.empty());
    EXPECT_EQ(state.car(1)->rockets, 20);  // 5 -> 15 -> 20
    EXPECT_EQ(state.car(2)->rockets, 10);  // the third crate, car 1 being full
}

}  // namespace
