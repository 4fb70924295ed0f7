/*
 * Tests the phases that take cars out of play and move flags. settle_falls_and_wrecks tells a car
 * that left the arena from one wrecked inside it. update_flags moves, frees, returns and hands
 * over flags, and score_captures turns a carrier standing in its own base into a point. Each test
 * builds a fresh state on the same two-base arena, adds cars and flags through the fixture, then
 * runs one phase with an idle environment or one full Sim::step, and checks fields afterwards.
 * Flags are reached by their index in state.flags and cars by id through state.car.
 */
#include <gtest/gtest.h>

#include "sim/falls.h"
#include "sim/flags.h"
#include "sim_fixture.h"

namespace {

using Sim::Vec2;
using SimTest::ArenaBuilder;
using SimTest::PhaseEnv;

// 1000 x 800 arena; team 0's base in the top-left corner, team 1's in the bottom-right.
ArenaBuilder flag_arena() {
    // Only teams 0 and 1 get a base; cars of teams 2 and 3 in these tests have none, which the
    // no-score capture test relies on.
    return ArenaBuilder(1000.0, 800.0).base(0, 0.0, 0.0, 100.0, 100.0).base(1, 900.0, 700.0, 100.0, 100.0);
}

// The arena edges are inclusive: (1000, 400) and (0, 0) stay in play, while anything past an edge
// falls, even only by 1e-7 or half a unit. The (500, -0.5) case has zero health and still counts
// as a fall, so leaving the arena wins over being wrecked.
TEST(Falls, OnTheEdgeStaysInPlayBeyondItFallsWhateverTheHealth) {
    struct Case {
        Vec2 pos;
        double health;
        bool falls;
    };
    const Case cases[] = {
        {{1000.0, 400.0}, 500.0, false}, {{0.0, 0.0}, 500.0, false},
        {{1000.0000001, 400.0}, 500.0, true}, {{500.0, -0.5}, 0.0, true},
        {{-3.0, 400.0}, 200.0, true}, {{500.0, 800.5}, 500.0, true},
    };
    for (const Case& c : cases) {
        auto state = SimTest::make_state(flag_arena());
        // The last argument is the car's velocity, which the fall check later expects to be left
        // as (40, 30).
        Sim::Car& car = SimTest::add_car(state, 3, 0, c.pos, 0.0, {40.0, 30.0});
        car.health = c.health;
        // Nonzero spin, nitro and impact are set so the test can see that a fall clears all three.
        car.avel = 2.0;
        car.nitro_time = 1.0;
        car.impact = 80.0;
        const PhaseEnv idle;
        Sim::settle_falls_and_wrecks(state, idle.ctx);
        const Sim::Car& after = *state.car(3);
        EXPECT_EQ(after.fell, c.falls) << c.pos.x << "," << c.pos.y;
        if (!c.falls) {
            // A car that stays in play is not given a respawn delay.
            EXPECT_EQ(after.respawn_in, 0.0);
            continue;
        }
        // A fall gives a respawn delay of 5 and credits the car itself (id 3) as the last hitter.
        // Position and velocity are left alone.
        EXPECT_EQ(after.respawn_in, 5.0);
        EXPECT_EQ(after.last_hit_by, 3);
        EXPECT_EQ(after.pos, c.pos);
        EXPECT_EQ(after.vel, (Vec2{40.0, 30.0}));  // it drifts on
        EXPECT_EQ(after.avel, 0.0);
        EXPECT_EQ(after.nitro_time, 0.0);
        EXPECT_EQ(after.impact, 0.0);
    }
}

// A wreck differs from a fall: fell stays false, the delay is 3 rather than 5, velocity is zeroed
// and impact is set to 600. Car 4 also has no health, but its nonzero respawn_in already marks it
// out of play, so the phase skips it.
TEST(Falls, NoHealthInsideTheArenaIsAWreck) {
    auto state = SimTest::make_state(flag_arena());
    Sim::Car& car = SimTest::add_car(state, 3, 0, {500.0, 400.0}, 0.0, {40.0, 30.0});
    car.health = 0.0;
    car.avel = 1.0;
    car.nitro_time = 2.0;
    SimTest::add_car(state, 4, 0, {600.0, 400.0}).respawn_in = 1.0;  // already out: untouched
    state.car(4)->health = 0.0;
    const PhaseEnv idle;
    Sim::settle_falls_and_wrecks(state, idle.ctx);
    const Sim::Car& after = *state.car(3);
    EXPECT_FALSE(after.fell);
    EXPECT_EQ(after.respawn_in, 3.0);
    EXPECT_EQ(after.vel, (Vec2{0.0, 0.0}));
    EXPECT_EQ(after.impact, 600.0);
    EXPECT_EQ(after.avel, 0.0);
    EXPECT_EQ(after.nitro_time, 0.0);
    EXPECT_EQ(state.car(4)->respawn_in, 1.0);
}

TEST(Falls, CarrierLeavingPlayDropsTheFlagWhereItIs) {
    // The first position lies past the right edge and makes a fall; the second lies inside and,
    // with zero health, makes a wreck.
    for (const Vec2 pos : {Vec2{1020.0, 400.0}, Vec2{500.0, 400.0}}) {
        auto state = SimTest::make_state(flag_arena());
        Sim::Flag& flag = SimTest::add_flag(state, 1, {950.0, 750.0});
        flag.dropped_by = 8;
        Sim::Car& car = SimTest::add_car(state, 3, 0, pos);
        car.health = 0.0;  // wrecked when inside, fallen when outside
        SimTest::give_flag(car, flag);
        const PhaseEnv idle;
        Sim::settle_falls_and_wrecks(state, idle.ctx);
        EXPECT_FALSE(state.flags[0].carrier.has_value());
        EXPECT_FALSE(state.flags[0].at_home);
        EXPECT_EQ(state.flags[0].pos, pos);
        // Leaving play does not overwrite an earlier dropper with the carrier's id.
        EXPECT_EQ(state.flags[0].dropped_by, 8);
        EXPECT_FALSE(state.car(3)->carrying.has_value());
    }
}

// flags[0] (team 1) is carried by car 3 and is moved onto the car. flags[1] names a carrier id
// that no car has, so update_flags clears the carrier and leaves the flag where it lay, still not
// at home.
TEST(Flags, CarriedFlagFollowsItsCarrierAndIsFreedWhenTheCarrierIsGone) {
    auto state = SimTest::make_state(flag_arena());
    SimTest::add_flag(state, 1, {950.0, 750.0});
    SimTest::add_flag(state, 0, {50.0, 50.0});
    Sim::Car& car = SimTest::add_car(state, 3, 0, {400.0, 300.0});
    SimTest::give_flag(car, state.flags[0]);
    state.flags[1].carrier = 99;  // no such car
    state.flags[1].at_home = false;
    const PhaseEnv idle;
    Sim::update_flags(state, idle.ctx);
    EXPECT_EQ(state.flags[0].pos, (Vec2{400.0, 300.0}));
    EXPECT_EQ(state.flags[0].carrier, 3);
    EXPECT_FALSE(state.flags[1].carrier.has_value());
    EXPECT_EQ(state.flags[1].pos, (Vec2{50.0, 50.0}));
    EXPECT_FALSE(state.flags[1].at_home);
}

// Runs through full Sim::step calls. The car moves at 300 along x while pressing drop_flag. The
// flag is left behind with dropped_by set, the dropper cannot pick it up again while near, and any
// other car in reach can.
TEST(Flags, DroppedByKeyStaysBehindAndTheDropperCannotRetakeItNearby) {
    auto state = SimTest::make_state(flag_arena());
    Sim::Flag& flag = SimTest::add_flag(state, 1, {950.0, 750.0});
    Sim::Car& car = SimTest::add_car(state, 3, 0, {400.0, 300.0}, 0.0, {300.0, 0.0});
    SimTest::give_flag(car, flag);
    flag.pos = car.pos;
    const Sim::Config cfg;

    Sim::Input drop = SimTest::input_for(3);
    drop.drop_flag = true;
    drop.throttle = 1.0;
    Sim::step(state, drop, Sim::TICK_DT, cfg);
    const Sim::Flag& after = state.flags[0];
    EXPECT_FALSE(after.carrier.has_value());
    // The drop is applied before the car's movement in the same step, so the flag keeps the
    // pre-move spot while the car's x grows.
    EXPECT_EQ(after.pos, (Vec2{400.0, 300.0}));  // where it was before this tick's move
    EXPECT_EQ(after.dropped_by, 3);
    EXPECT_FALSE(after.at_home);
    EXPECT_FALSE(state.car(3)->carrying.has_value());
    EXPECT_GT(state.car(3)->pos.x, 400.0);

    // Next ticks: still within 70, the dropper passes it by.
    state.car(3)->vel = {0.0, 0.0};
    Sim::step(state, SimTest::input_for(3), Sim::TICK_DT, cfg);
    EXPECT_FALSE(state.flags[0].carrier.has_value());
    EXPECT_EQ(state.flags[0].dropped_by, 3);

    // Another enemy in reach takes it.
    SimTest::add_car(state, 4, 0, {380.0, 300.0});
    Sim::step(state, SimTest::input_for(3), Sim::TICK_DT, cfg);
    EXPECT_EQ(state.flags[0].carrier, 4);
    EXPECT_FALSE(state.flags[0].dropped_by.has_value());
    EXPECT_EQ(state.car(4)->carrying, 1);
}

// dropped_by is cleared when the dropper is more than 70 away, out of play (respawn_in above 0) or
// not present. At exactly 70 (470 versus 400) the hold stays; at 70.5 it is released.
TEST(Flags, DropperIsReleasedWhenFarOutOfPlayOrGone) {
    struct Case {
        const char* name;
        Vec2 pos;
        double respawn_in;
        bool exists;
        bool released;
    };
    const Case cases[] = {
        {"within 70", {470.0, 300.0}, 0.0, true, false},
        {"farther than 70", {470.5, 300.0}, 0.0, true, true},
        {"out of play", {400.0, 300.0}, 2.0, true, true},
        {"gone", {400.0, 300.0}, 0.0, false, true},
    };
    for (const Case& c : cases) {
        auto state = SimTest::make_state(flag_arena());
        Sim::Flag& flag = SimTest::add_flag(state, 1, {950.0, 750.0});
        flag.pos = {400.0, 300.0};
        flag.at_home = false;
        flag.dropped_by = 3;
        if (c.exists) SimTest::add_car(state, 3, 0, c.pos).respawn_in = c.respawn_in;
        const PhaseEnv idle;
        Sim::update_flags(state, idle.ctx);
        EXPECT_EQ(!state.flags[0].dropped_by.has_value(), c.released) << c.name;
        EXPECT_FALSE(state.flags[0].carrier.has_value()) << c.name;  // the dropper never retakes
    }
}

// Cars act in the order they were added. If the team-mate comes first, it returns the flag to
// (560, 400); the enemy at (530, 420) is about 36 from there and takes it. If the enemy comes
// first, it takes the flag at (500, 400), also about 36 away, and the carried flag can no longer
// be returned.
TEST(Flags, FirstCarInOrderActsFirstOnAFreeFlag) {
    // Flag of team 1 lying away from home at (500, 400), its home 60 away at (560, 400).
    struct Case {
        const char* name;
        bool team_mate_first;
    };
    for (const Case c : {Case{"team-mate first", true}, Case{"enemy first", false}}) {
        auto state = SimTest::make_state(flag_arena());
        Sim::Flag& flag = SimTest::add_flag(state, 1, {560.0, 400.0});
        flag.pos = {500.0, 400.0};
        flag.at_home = false;
        const auto add_team_mate = [&] { SimTest::add_car(state, 10, 1, {480.0, 400.0}); };
        const auto add_enemy = [&] { SimTest::add_car(state, 20, 0, {530.0, 420.0}); };
        if (c.team_mate_first) {
            add_team_mate();
            add_enemy();
        } else {
            add_enemy();
            add_team_mate();
        }
        const PhaseEnv idle;
        Sim::update_flags(state, idle.ctx);
        const Sim::Flag& after = state.flags[0];
        // Either way the enemy ends up with it: returned first, it is within 70 of the home.
        EXPECT_EQ(after.carrier, 20) << c.name;
        EXPECT_EQ(state.car(20)->carrying, 1) << c.name;
        EXPECT_FALSE(after.at_home) << c.name;
        EXPECT_EQ(after.returned_by.has_value(), c.team_mate_first) << c.name;
        // A pickup leaves the flag's position where it was taken, not on the new carrier, within
        // this update.
        EXPECT_EQ(after.pos, (c.team_mate_first ? Vec2{560.0, 400.0} : Vec2{500.0, 400.0})) << c.name;
    }
}

// Car 10, of the flag's own team, returns it to (800, 400). That sets returned_by and clears
// dropped_by. Cars 20 and 21 are about 300 from the home, far outside the 70 reach, so the
// returned flag stays free.
TEST(Flags, ReturnedFlagCanOnlyBeTakenFromNearItsHome) {
    auto state = SimTest::make_state(flag_arena());
    Sim::Flag& flag = SimTest::add_flag(state, 1, {800.0, 400.0});
    flag.pos = {500.0, 400.0};
    flag.at_home = false;
    flag.dropped_by = 20;
    SimTest::add_car(state, 10, 1, {520.0, 400.0});  // returns it
    SimTest::add_car(state, 20, 0, {500.0, 400.0});  // the dropper, near the old spot only
    SimTest::add_car(state, 21, 0, {500.0, 420.0});  // near the old spot only
    const PhaseEnv idle;
    Sim::update_flags(state, idle.ctx);
    const Sim::Flag& after = state.flags[0];
    EXPECT_TRUE(after.at_home);
    EXPECT_EQ(after.pos, (Vec2{800.0, 400.0}));
    EXPECT_EQ(after.returned_by, 10);
    EXPECT_FALSE(after.dropped_by.has_value());
    EXPECT_FALSE(after.carrier.has_value());
}

// The flag stands at home at (500, 400). Car 10 is on its own team and does not return it. Car 20
// is 10 away but already carries flags[1]. Car 21 is 69 away but out of play. Car 22, of team 3,
// is exactly 70 away and takes it, so the reach is inclusive and any other team counts as an
// enemy.
TEST(Flags, FlagAtHomeIsNeverReturnedAndGoesToAnEnemyWithFreeHands) {
    auto state = SimTest::make_state(flag_arena());
    SimTest::add_flag(state, 1, {500.0, 400.0});
    // This flag is placed far off only so that car 20 can carry it.
    SimTest::add_flag(state, 2, {2000.0, 2000.0});
    SimTest::add_car(state, 10, 1, {500.0, 400.0});          // own team: passes it by
    Sim::Car& busy = SimTest::add_car(state, 20, 0, {510.0, 400.0});  // already carries a flag
    SimTest::give_flag(busy, state.flags[1]);
    SimTest::add_car(state, 21, 0, {500.0, 469.0}).respawn_in = 1.0;  // out of play
    SimTest::add_car(state, 22, 3, {500.0, 470.0});          // exactly 70 away: takes it
    const PhaseEnv idle;
    Sim::update_flags(state, idle.ctx);
    const Sim::Flag& after = state.flags[0];
    EXPECT_FALSE(after.returned_by.has_value());
    EXPECT_EQ(after.carrier, 22);
    EXPECT_FALSE(after.at_home);
    EXPECT_EQ(state.car(22)->carrying, 1);
    EXPECT_EQ(state.car(20)->carrying, 2);
}

// Car 3 stands on the (100, 100) corner of team 0's base, which counts as inside. Team 0's entry
// is created with 1 and team 1's 4 is untouched. The captured flag goes home with carrier and
// dropped_by cleared, while returned_by keeps its 5.
TEST(Captures, CarrierInItsOwnBaseScoresAndTheFlagGoesHome) {
    auto state = SimTest::make_state(flag_arena());
    SimTest::add_flag(state, 0, {50.0, 50.0});
    SimTest::add_flag(state, 1, {950.0, 750.0});
    state.scores.set(1, 4);
    Sim::Flag& own = state.flags[0];
    own.pos = {600.0, 600.0};  // the capturing team's own flag is away: no matter
    own.at_home = false;
    Sim::Car& car = SimTest::add_car(state, 3, 0, {100.0, 100.0});  // on the base's corner
    SimTest::give_flag(car, state.flags[1]);
    state.flags[1].dropped_by = 7;
    state.flags[1].returned_by = 5;
    Sim::score_captures(state);
    EXPECT_EQ(*state.scores.find(0), 1);  // a first capture creates the entry
    EXPECT_EQ(*state.scores.find(1), 4);
    // Scores iterate in insertion order, so the pre-existing team 1 entry comes first.
    EXPECT_EQ(state.scores.begin()->first, 1);  // appended after the existing entry
    EXPECT_FALSE(state.car(3)->carrying.has_value());
    const Sim::Flag& home = state.flags[1];
    EXPECT_EQ(home.pos, home.home);
    EXPECT_TRUE(home.at_home);
    EXPECT_FALSE(home.carrier.has_value());
    EXPECT_FALSE(home.dropped_by.has_value());
    EXPECT_EQ(home.returned_by, 5);
    EXPECT_FALSE(state.flags[0].at_home);
}

// Car 3 is on team 2, which has no base, so nothing is scored and it keeps what it carries.
TEST(Captures, NoBaseOrOutsideItNoScore) {
    auto state = SimTest::make_state(flag_arena());
    SimTest::add_flag(state, 0, {50.0, 50.0});
    Sim::Car& baseless = SimTest::add_car(state, 3, 2, {50.0, 50.0});  // team 2 has no base
    SimTest::give_flag(baseless, state.flags[0]);
    Sim::score_captures(state);
    EXPECT_TRUE(state.scores.empty());
    EXPECT_EQ(state.car(3)->carrying, 0);
}

// Team 1's flag starts 10 x 10 from car 3 inside team 0's base. One step both picks it up and
// scores it, so pickup runs before scoring within a step. Its home is that same spot, hence
// at_home afterwards.
TEST(Captures, ThroughTheStepAnEnemyFlagTakenInTheBaseScoresInTheSameTick) {
    auto state = SimTest::make_state(flag_arena());
    SimTest::add_flag(state, 1, {60.0, 60.0});  // team 1's flag stands inside team 0's base
    SimTest::add_car(state, 3, 0, {50.0, 50.0});
    Sim::step(state, SimTest::input_for(3), Sim::TICK_DT, Sim::Config{});
    EXPECT_EQ(*state.scores.find(0), 1);
    EXPECT_TRUE(state.flags[0].at_home);
    EXPECT_FALSE(state.car(3)->carrying.has_value());
}

}  // namespace
