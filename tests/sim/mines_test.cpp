/*
 * Tests mine laying, arming and blasting. Pressing drop_mine lays a mine at the car's ground
 * position, using one from its stock and the next mine id. An unarmed mine spares its owner until
 * the owner's back point is out of reach, then arms; it also arms when the owner is absent. A
 * blast takes 375 health, not below 0, from the first eligible car in order and removes the mine.
 * Reach is 43, inclusive, measured to points 17 ahead of and behind the car's centre.
 */
#include "sim/mines.h"

#include <gtest/gtest.h>

#include <limits>

#include "sim_fixture.h"

namespace {

using Sim::Vec2;
using SimTest::PhaseEnv;

// An input for the given car id with only drop_mine pressed.
Sim::Input mine_press(int32_t car_id) {
    Sim::Input input = SimTest::input_for(car_id);
    input.drop_mine = true;
    return input;
}

TEST(Mines, LayingTakesAMineAndTheNextId) {
    auto state = SimTest::make_state();
    Sim::Car& car = SimTest::add_car(state, 4, 2, {300.0, 400.0});
    car.z = 80.0;  // in the air: the mine still goes down where the car is on the ground plane
    state.next_mine_id = 9;
    const PhaseEnv env(mine_press(4));
    Sim::run_mines(state, env.ctx);
    ASSERT_EQ(state.mines.size(), 1u);
    const Sim::Mine& mine = state.mines[0];
    EXPECT_EQ(mine.id, 9);
    EXPECT_EQ(mine.team, 2);
    EXPECT_EQ(mine.owner, 4);
    EXPECT_EQ(mine.pos, (Vec2{300.0, 400.0}));
    EXPECT_FALSE(mine.armed);  // its owner is on it
    // The stock drops by one; laying costs no health.
    EXPECT_EQ(state.car(4)->mines, 4);
    EXPECT_EQ(state.car(4)->health, 500.0);
    EXPECT_EQ(state.next_mine_id, 10);
}

// In every case the state is left exactly as it was: no mine, the id counter still at 1 and the
// stock unchanged. The no-such-car case presses for id 2 while only car 1 exists.
TEST(Mines, NothingIsLaidWithoutAMineOrOutOfPlayOrForAMissingCar) {
    struct Case {
        const char* name;
        int32_t pressing_id;
        int32_t mines;
        double respawn_in;
    };
    const Case cases[] = {
        {"no mines left", 1, 0, 0.0},
        {"out of play", 1, 5, 1.0},
        {"no such car", 2, 5, 0.0},
    };
    for (const Case& c : cases) {
        auto state = SimTest::make_state();
        Sim::Car& car = SimTest::add_car(state, 1, 0, {300.0, 400.0});
        car.mines = c.mines;
        car.respawn_in = c.respawn_in;
        const PhaseEnv env(mine_press(c.pressing_id));
        Sim::run_mines(state, env.ctx);
        EXPECT_TRUE(state.mines.empty()) << c.name;
        EXPECT_EQ(state.next_mine_id, 1) << c.name;
        EXPECT_EQ(state.car(1)->mines, c.mines) << c.name;
    }
}

TEST(Mines, OwnerIsSparedUntilItLeavesTheReachThenArmsIt) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {300.0, 400.0});
    {
        const PhaseEnv env(mine_press(1));
        Sim::run_mines(state, env.ctx);
    }
    const PhaseEnv idle;
    // Driving off along +x: the back point (17 behind the centre) is what stays near the mine.
    for (const double x : {320.0, 340.0, 360.0}) {  // back point 3, 23, 43 away
        state.car(1)->pos.x = x;
        Sim::run_mines(state, idle.ctx);
        ASSERT_EQ(state.mines.size(), 1u) << x;
        EXPECT_FALSE(state.mines[0].armed) << x;
        EXPECT_EQ(state.car(1)->health, 500.0) << x;
    }
    // The back point is now 43.5 away, just past the reach, so the mine arms.
    state.car(1)->pos.x = 360.5;
    Sim::run_mines(state, idle.ctx);
    ASSERT_EQ(state.mines.size(), 1u);
    EXPECT_TRUE(state.mines[0].armed);

    // The back point is then 13 away. The armed mine hits its own owner, who is credited as the
    // hitter.
    state.car(1)->pos.x = 330.0;  // coming back: now the owner sets it off
    Sim::run_mines(state, idle.ctx);
    EXPECT_TRUE(state.mines.empty());
    EXPECT_EQ(state.car(1)->health, 125.0);
    EXPECT_EQ(state.car(1)->last_hit_by, 1);
}

// Mines are built as {id, team, owner, pos, armed}; owner 77 has no car, which is enough for
// arm_mines to arm it.
TEST(Mines, MineArmsWhenItsOwnerIsGone) {
    auto state = SimTest::make_state();
    state.mines.push_back({1, 0, 77, {300.0, 400.0}, false});
    const PhaseEnv idle;
    Sim::arm_mines(state, idle.ctx);
    EXPECT_TRUE(state.mines[0].armed);
}

// Car 2 is 40 from where car 1's mine lands. The still-unarmed mine blasts that team-mate in the
// same run, while the owner is spared and the id is still used.
TEST(Mines, UnarmedMineHitsATeamMateAtOnce) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {300.0, 400.0});
    SimTest::add_car(state, 2, 0, {300.0, 440.0});  // within 43 of where the mine goes down
    const PhaseEnv env(mine_press(1));
    Sim::run_mines(state, env.ctx);
    EXPECT_TRUE(state.mines.empty());
    EXPECT_EQ(state.car(2)->health, 125.0);
    EXPECT_EQ(state.car(2)->last_hit_by, 1);
    EXPECT_EQ(state.car(1)->health, 500.0);
    EXPECT_EQ(state.next_mine_id, 2);
}

// The mine's owner id 50 has no car, yet it is still credited as last hitter. Car 5 is protected
// and car 6 is out of play, so both are skipped. Car 7 is the first eligible car in reach and
// takes the blast; car 8 is also in reach but is untouched, because one mine hurts one car.
TEST(Mines, OnlyTheFirstEligibleCarIsHurt) {
    auto state = SimTest::make_state();
    state.mines.push_back({1, 3, 50, {300.0, 400.0}, true});
    state.mines.push_back({2, 3, 50, {900.0, 900.0}, true});  // nobody near: stays
    Sim::Car& protected_car = SimTest::add_car(state, 5, 0, {300.0, 410.0});
    protected_car.protect = 0.5;
    Sim::Car& wrecked = SimTest::add_car(state, 6, 0, {300.0, 405.0});
    wrecked.respawn_in = 2.0;
    SimTest::add_car(state, 7, 1, {310.0, 400.0});
    SimTest::add_car(state, 8, 1, {290.0, 400.0});
    const PhaseEnv idle;
    Sim::run_mines(state, idle.ctx);
    ASSERT_EQ(state.mines.size(), 1u);
    EXPECT_EQ(state.mines[0].id, 2);
    EXPECT_EQ(state.car(5)->health, 500.0);
    EXPECT_EQ(state.car(6)->health, 500.0);
    EXPECT_EQ(state.car(7)->health, 125.0);
    EXPECT_EQ(state.car(7)->last_hit_by, 50);
    EXPECT_EQ(state.car(8)->health, 500.0);
}

// 100 minus the 375 blast is clamped to 0.
TEST(Mines, BlastLeavesNoLessThanZeroHealth) {
    auto state = SimTest::make_state();
    state.mines.push_back({1, 3, 50, {300.0, 400.0}, true});
    SimTest::add_car(state, 7, 1, {300.0, 400.0}).health = 100.0;
    const PhaseEnv idle;
    Sim::run_mines(state, idle.ctx);
    EXPECT_EQ(state.car(7)->health, 0.0);
}

// Team 0's armed mines sit at x = 100, 300, 500, 700 and 900, and team 0 cars sit on the first,
// third and fifth. An armed mine hits cars of its own team too. The two survivors keep their
// relative order.
TEST(Mines, SeveralMinesExplodingInOneTickKeepTheOthersInOrder) {
    auto state = SimTest::make_state();
    for (int i = 0; i < 5; ++i)
        state.mines.push_back({i + 1, 0, 50, {100.0 + 200.0 * i, 400.0}, true});
    SimTest::add_car(state, 1, 0, {100.0, 400.0});
    SimTest::add_car(state, 2, 0, {500.0, 400.0});
    SimTest::add_car(state, 3, 0, {900.0, 400.0});
    const PhaseEnv idle;
    Sim::run_mines(state, idle.ctx);
    ASSERT_EQ(state.mines.size(), 2u);
    EXPECT_EQ(state.mines[0].id, 2);
    EXPECT_EQ(state.mines[1].id, 4);
}

TEST(Mines, ReachIsInclusive) {
    // The car at 500 has its front point at 517. A mine exactly 43 beyond it blasts; one at 43.25
    // does not.
    for (const double gap : {43.0, 43.25}) {  // from the front point
        auto state = SimTest::make_state();
        state.mines.push_back({1, 3, 50, {517.0 + gap, 500.0}, true});
        SimTest::add_car(state, 7, 1, {500.0, 500.0});
        const PhaseEnv idle;
        Sim::run_mines(state, idle.ctx);
        EXPECT_EQ(state.mines.empty(), gap == 43.0) << gap;
    }
}

}  // namespace

namespace {

// Values no built arena produces but a server snapshot may carry: the quick distance rejections
// must never decide differently from the exact tests.
TEST(Mines, QuickRejectionsNeverOverruleTheExactTests) {
    {
        // Far from the origin the capsule point rounds by more than any fixed slack.
        auto state = SimTest::make_state();
        // At 2^57 neighbouring doubles are 32 apart, so the point 17 ahead of the centre cannot be
        // held exactly. The test expects a blast even though the centres are 64 apart, more than
        // 43 + 17.
        SimTest::add_car(state, 1, 0, {0x1p57, 1000.0});
        state.mines.push_back({1, 1, 2, {0x1p57 + 64.0, 1000.0}, true});
        // Input for id 9, which no car has, so nobody lays a mine in these blocks.
        const PhaseEnv env(SimTest::input_for(9));
        Sim::run_mines(state, env.ctx);
        EXPECT_TRUE(state.mines.empty());
        EXPECT_EQ(state.car(1)->health, 125.0);
    }
    {
        // An owner whose distance cannot be computed has not left: its mine stays unarmed.
        auto state = SimTest::make_state();
        // Out of play and with a NaN heading, the owner's distance comes out as NaN.
        Sim::Car& owner = SimTest::add_car(state, 1, 0, {100.0, 100.0});
        owner.respawn_in = 1.0;
        owner.heading = std::numeric_limits<double>::quiet_NaN();
        state.mines.push_back({1, 0, 1, {1000.0, 1000.0}, false});
        const PhaseEnv env(SimTest::input_for(9));
        Sim::run_mines(state, env.ctx);
        ASSERT_EQ(state.mines.size(), 1u);
        EXPECT_FALSE(state.mines[0].armed);
    }
    {
        // Protection that is not a number is not "0 or less": the car passes over the mine.
        auto state = SimTest::make_state();
        Sim::Car& car = SimTest::add_car(state, 1, 0, {500.0, 500.0});
        // Every comparison with NaN is false, so a NaN protect is neither zero nor below it.
        car.protect = std::numeric_limits<double>::quiet_NaN();
        state.mines.push_back({1, 1, 2, {500.0, 500.0}, true});
        const PhaseEnv env(SimTest::input_for(9));
        Sim::run_mines(state, env.ctx);
        EXPECT_EQ(state.mines.size(), 1u);
        EXPECT_EQ(state.car(1)->health, 500.0);
    }
}

}  // namespace
