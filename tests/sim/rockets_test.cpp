/*
 * Checks the rocket phases one at a time: firing through a full step or run_rockets, flight and
 * hits through fly_rockets, the path clip wall_entry, and the blast falloff splash. Each test
 * builds a fresh state with the fixture's builders, places cars and rockets by hand, runs one
 * phase once (or until the rocket is gone) and reads back health, last_hit_by, the rocket list and
 * the id counter. The expected numbers fit a speed of 1400 per second, a muzzle 70 ahead of the
 * car, 375 damage at a blast's centre falling linearly to nothing at 130, and a direct-hit reach
 * of 31 from points 17 ahead of and behind a car's centre.
 */
#include "sim/rockets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "sim_fixture.h"

namespace {

using Sim::Vec2;
using SimTest::ArenaBuilder;
using SimTest::PhaseEnv;

// The first-position test below writes this same distance as 1400.0 / 30.0, about 46.67.
constexpr double kStep = 1400.0 * Sim::TICK_DT;  // a rocket's flight per tick

// Starts from input_for so every other control stays neutral; `aim` is an angle in radians, as the
// atan2 check in the first test shows.
Sim::Input fire_press(int32_t car_id, double aim) {
    Sim::Input input = SimTest::input_for(car_id);
    input.fire = true;
    input.aim = aim;
    return input;
}

// Team and fade keep the Rocket defaults, so tests that rely on them only check owner and health.
Sim::Rocket rocket_at(int32_t id, int32_t owner, Vec2 pos, Vec2 vel) {
    Sim::Rocket rocket;
    rocket.id = id;
    rocket.owner = owner;
    rocket.pos = pos;
    rocket.vel = vel;
    return rocket;
}

// Car 3 stands still at (1000, 1000) and aims at 0.6 rad. The rocket appears 70 out along the aim
// and then flies one tick in the same step, so it ends 70 + 46.67 = 116.67 from the car. It takes
// id 5 from the counter, which moves to 6, copies the car's team, and costs one of the car's 20
// rockets.
TEST(Rockets, FirstPositionIsTheMuzzlePlusOneTicksFlight) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 3, 1, {1000.0, 1000.0});
    state.next_rocket_id = 5;
    Sim::step(state, fire_press(3, 0.6), Sim::TICK_DT, Sim::Config{});
    ASSERT_EQ(state.rockets.size(), 1u);
    const Sim::Rocket& rocket = state.rockets[0];
    const Sim::Car& car = *state.car(3);
    EXPECT_EQ(car.pos, (Vec2{1000.0, 1000.0}));
    EXPECT_NEAR(std::hypot(rocket.pos.x - 1000.0, rocket.pos.y - 1000.0), 70.0 + 1400.0 / 30.0, 1e-9);
    EXPECT_NEAR(std::atan2(rocket.pos.y - 1000.0, rocket.pos.x - 1000.0), 0.6, 1e-12);
    EXPECT_EQ(rocket.vel, (Vec2{std::cos(0.6) * 1400.0, std::sin(0.6) * 1400.0}));
    EXPECT_EQ(rocket.id, 5);
    EXPECT_EQ(rocket.owner, 3);
    EXPECT_EQ(rocket.team, 1);
    EXPECT_EQ(rocket.fade, 0.0);
    EXPECT_EQ(state.next_rocket_id, 6);
    EXPECT_EQ(car.rockets, 19);
}

// Each case would otherwise fire, so a failure names the single condition that let a rocket
// through. The third case presses fire for car 2 while only car 1 exists.
TEST(Rockets, NothingIsFiredWithoutRocketsOrOutOfPlayOrForAMissingCar) {
    struct Case {
        const char* name;
        int32_t pressing_id;
        int32_t rockets;
        double respawn_in;
    };
    const Case cases[] = {
        {"no rockets left", 1, 0, 0.0},
        {"out of play", 1, 20, 1.0},
        {"no such car", 2, 20, 0.0},
    };
    // A new state per case keeps the rocket counter at its starting 1, which the check on the
    // counter relies on.
    for (const Case& c : cases) {
        auto state = SimTest::make_state();
        Sim::Car& car = SimTest::add_car(state, 1, 0, {300.0, 400.0});
        car.rockets = c.rockets;
        car.respawn_in = c.respawn_in;
        const PhaseEnv env(fire_press(c.pressing_id, 0.0));
        Sim::run_rockets(state, env.ctx);
        EXPECT_TRUE(state.rockets.empty()) << c.name;
        EXPECT_EQ(state.next_rocket_id, 1) << c.name;
        EXPECT_EQ(state.car(1)->rockets, c.rockets) << c.name;
    }
}

// The rectangle spans 100 to 150 on both axes. wall_entry returns the fraction of `delta` at which
// origin + t·delta first touches it, or nullopt if that never happens for t in [0, 1]. Edges and
// corners count: the path along y = 150 and the one through the corner (100, 150) both return 0.5.
// A start inside returns 0, even with a zero delta.
TEST(WallEntry, SlabClip) {
    const Sim::Rect wall{100.0, 100.0, 50.0, 50.0};
    struct Case {
        const char* name;
        Vec2 origin;
        Vec2 delta;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"enters the left face", {80.0, 120.0}, {40.0, 0.0}, 0.5},
        {"enters the right face going left", {170.0, 120.0}, {-40.0, 0.0}, 0.5},
        {"enters the top face diagonally", {90.0, 90.0}, {20.0, 20.0}, 0.5},
        {"starts inside", {120.0, 120.0}, {100.0, 0.0}, 0.0},
        {"stops short", {40.0, 120.0}, {40.0, 0.0}, std::nullopt},
        {"passes beside", {80.0, 160.0}, {100.0, 0.0}, std::nullopt},
        {"parallel on the edge line counts", {80.0, 150.0}, {40.0, 0.0}, 0.5},
        {"ends on the face", {60.0, 120.0}, {40.0, 0.0}, 1.0},
        {"passes below the corner", {80.0, 160.0}, {20.0, 10.0}, std::nullopt},
        {"touches the corner", {90.0, 160.0}, {20.0, -20.0}, 0.5},
        {"standing still inside", {120.0, 120.0}, {0.0, 0.0}, 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(Sim::wall_entry(c.origin, c.delta, wall), c.expected) << c.name;
}

// The wall spans x 1000 to 1005. One tick takes the rocket from 980 to 1026.67, so the path enters
// the wall at x = 1000 and the blast is there, at (1000, 500). Car 2's back point, 17 behind its
// centre at 1048, lies within 31 of the end of the path, yet it only takes splash: 65 from the
// blast gives 375 · (1 − 65/130) = 187.5. Car 3 is 131 away, beyond the 130 radius.
TEST(Rockets, PathIntoAWallExplodesAtTheFaceEvenWhenTheNewPositionTouchesACar) {
    auto state = SimTest::make_state(ArenaBuilder().wall(1000.0, 0.0, 5.0, 2000.0));
    SimTest::add_car(state, 1, 0, {100.0, 100.0});                // the owner, far away
    SimTest::add_car(state, 2, 1, {1065.0, 500.0});              // 65 from the blast, its back
                                                                 // point next to the new position
    SimTest::add_car(state, 3, 1, {1000.0, 631.0});              // 131 from the blast
    state.rockets.push_back(rocket_at(1, 1, {980.0, 500.0}, {1400.0, 0.0}));
    const PhaseEnv idle;
    Sim::fly_rockets(state, idle.ctx);
    EXPECT_TRUE(state.rockets.empty());
    EXPECT_NEAR(state.car(2)->health, 500.0 - 187.5, 1e-9);
    EXPECT_EQ(state.car(2)->last_hit_by, 1);
    EXPECT_EQ(state.car(3)->health, 500.0);
    EXPECT_EQ(state.car(1)->health, 500.0);
}

// The farther wall (1020) is added first, so order in the map must not matter. A blast at 1020
// would put car 2 85 away and cost it 375 · 45/130 ≈ 129.8. A blast at 1000 costs it 187.5.
TEST(Rockets, TheEarliestWallOfThePathWins) {
    auto state = SimTest::make_state(
        ArenaBuilder().wall(1020.0, 0.0, 10.0, 2000.0).wall(1000.0, 0.0, 10.0, 2000.0));
    SimTest::add_car(state, 2, 1, {1000.0 - 65.0, 500.0});  // 65 before the nearer wall
    state.rockets.push_back(rocket_at(1, 1, {980.0, 500.0}, {1400.0, 0.0}));
    const PhaseEnv idle;
    Sim::fly_rockets(state, idle.ctx);
    EXPECT_TRUE(state.rockets.empty());
    EXPECT_NEAR(state.car(2)->health, 500.0 - 187.5, 1e-9);
}

// The rocket ends the tick at 546.67. Car 2, facing +x at 560, has its back point at 543, only
// 3.67 away, so it takes the full 375 and no splash on top. The owner, 65 away, takes 187.5 splash
// and is recorded as its own hitter. Car 3 is also 65 away but is spared by its protection.
TEST(Rockets, DirectHitCosts375AndSplashesEveryoneElseIncludingTheOwner) {
    auto state = SimTest::make_state();
    const Vec2 next{1400.0 * Sim::TICK_DT + 500.0, 500.0};
    SimTest::add_car(state, 1, 0, {next.x, next.y + 65.0});      // the owner, 65 from the hit
    SimTest::add_car(state, 2, 1, {560.0, 500.0});               // its back point is hit
    SimTest::add_car(state, 3, 1, {next.x, next.y - 65.0}).protect = 1.0;
    state.rockets.push_back(rocket_at(1, 1, {500.0, 500.0}, {1400.0, 0.0}));
    const PhaseEnv idle;
    Sim::fly_rockets(state, idle.ctx);
    EXPECT_TRUE(state.rockets.empty());
    EXPECT_EQ(state.car(2)->health, 125.0);  // no splash on top of the hit
    EXPECT_EQ(state.car(2)->last_hit_by, 1);
    EXPECT_EQ(state.car(1)->health, 312.5);
    EXPECT_EQ(state.car(1)->last_hit_by, 1);
    EXPECT_EQ(state.car(3)->health, 500.0);  // protected
}

// All three cars sit exactly where the rocket ends, so only the exclusions keep it alive. It keeps
// flying and leaves the owner's health untouched, which also shows no splash happened.
TEST(Rockets, OwnerProtectedAndWreckedCarsAreNotHitDirectly) {
    auto state = SimTest::make_state();
    const Vec2 next{1400.0 * Sim::TICK_DT + 500.0, 500.0};
    SimTest::add_car(state, 1, 0, next);                       // owner under the rocket
    SimTest::add_car(state, 2, 1, next).protect = 1.0;         // protected
    SimTest::add_car(state, 3, 1, next).respawn_in = 1.0;      // wrecked
    state.rockets.push_back(rocket_at(1, 1, {500.0, 500.0}, {1400.0, 0.0}));
    const PhaseEnv idle;
    Sim::fly_rockets(state, idle.ctx);
    ASSERT_EQ(state.rockets.size(), 1u);
    EXPECT_EQ(state.rockets[0].pos, next);
    EXPECT_EQ(state.car(1)->health, 500.0);
}

// Car 2 faces +x, so its front point is the nearest part to the rocket. A gap of 31 counts as a
// hit and removes the rocket. A gap of 31.25 leaves the rocket flying.
TEST(Rockets, DirectHitReachIsOneRadiusInclusive) {
    for (const double gap : {31.0, 31.25}) {  // from the victim's front point
        auto state = SimTest::make_state();
        const Vec2 next{1400.0 * Sim::TICK_DT + 500.0, 500.0};
        // Facing +x: its front point, 17 ahead of the centre, is `gap` short of the rocket.
        SimTest::add_car(state, 2, 1, {next.x - 17.0 - gap, 500.0});
        state.rockets.push_back(rocket_at(1, 1, {500.0, 500.0}, {1400.0, 0.0}));
        const PhaseEnv idle;
        Sim::fly_rockets(state, idle.ctx);
        EXPECT_EQ(state.rockets.empty(), gap == 31.0) << gap;
    }
}

// The blast radius is 130 and damage falls linearly from 375 at the centre. At 65 the damage is
// 187.5, and at exactly 130 it is zero. A car left at 500 must also have no last_hit_by, so a
// zero-damage splash records no hitter.
TEST(Splash, FallsOffLinearlyToNothingAtTheBlastRadius) {
    auto state = SimTest::make_state();
    const Vec2 centre{1000.0, 1000.0};
    struct Case {
        Vec2 pos;
        double health;
    };
    const Case cases[] = {
        {{1000.0, 1000.0}, 125.0},   // at the centre: full damage
        {{1065.0, 1000.0}, 312.5},   // halfway
        {{1000.0, 1130.0}, 500.0},   // exactly the radius: nothing
        {{1131.0, 1000.0}, 500.0},   // beyond
    };
    int id = 1;
    for (const Case& c : cases) SimTest::add_car(state, id++, 0, c.pos);
    const PhaseEnv idle;
    // With std::nullopt as the fourth argument no car is left out.
    Sim::splash(state, centre, 9, std::nullopt, idle.ctx);
    id = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(state.car(id)->health, c.health) << id;
        EXPECT_EQ(state.car(id)->last_hit_by.has_value(), c.health < 500.0) << id;
        ++id;
    }
    // The second blast leaves car 1 out, while car 2 drops by another 187.5, from 312.5 to 125.
    Sim::splash(state, centre, 9, 1, idle.ctx);  // spares car 1
    EXPECT_EQ(state.car(1)->health, 125.0);
    EXPECT_EQ(state.car(2)->health, 125.0);
}

// A rocket outside the arena gains TICK_DT / rocket_life of fade each tick and goes once the fade
// reaches its life. With a life of 1.2 that takes 36 ticks. A life of zero or below removes it on
// the first tick. The cap of 100 ticks ends the loop if it is never removed.
TEST(Rockets, FadeOutsideTheArenaRemovesItAfterItsLife) {
    struct Case {
        double life;
        int ticks;
    };
    for (const Case c : {Case{1.2, 36}, Case{0.0, 1}, Case{-1.0, 1}}) {
        Sim::Config cfg;
        cfg.rocket_life = c.life;
        auto state = SimTest::make_state(ArenaBuilder(2000.0, 2000.0));
        // Just outside the arena, flying along its edge, so it stays outside.
        state.rockets.push_back(rocket_at(1, 1, {10.0, -5.0}, {1400.0 * 0.01, 0.0}));
        const PhaseEnv env({}, 0, cfg);
        int ticks = 0;
        while (!state.rockets.empty() && ticks < 100) {
            Sim::fly_rockets(state, env.ctx);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks) << c.life;
    }
}

// The wall spans x −50 to −40, across the rocket's path from −60 to −30 (900 per second is 30 per
// tick). Both the wall and car 2 are off the arena, and an outside rocket hits neither.
TEST(Rockets, RocketsOutsideHitNothingAndComeBackWithTheirFade) {
    auto state = SimTest::make_state(ArenaBuilder(2000.0, 2000.0).wall(-50.0, 0.0, 10.0, 100.0));
    SimTest::add_car(state, 2, 1, {-30.0, 50.0});  // off the arena, under the rocket's path
    state.rockets.push_back(rocket_at(1, 1, {-60.0, 50.0}, {900.0, 0.0}));
    const PhaseEnv idle;
    Sim::fly_rockets(state, idle.ctx);  // to x = -30: outside, neither wall nor car counts
    ASSERT_EQ(state.rockets.size(), 1u);
    EXPECT_EQ(state.car(2)->health, 500.0);
    EXPECT_NEAR(state.rockets[0].fade, Sim::TICK_DT / 1.2, 1e-15);
    // With car 2 removed, the second tick's move to x = 0 hits nothing. x = 0 counts as inside, so
    // the fade stops growing but is not reset.
    state.cars.erase(2);
    Sim::fly_rockets(state, idle.ctx);  // to x = 0: inside again; keeps its fade
    ASSERT_EQ(state.rockets.size(), 1u);
    EXPECT_NEAR(state.rockets[0].fade, Sim::TICK_DT / 1.2, 1e-15);
}

// Rocket ids 1, 3 and 5 start at 980 and hit the wall at 1000 in one tick. Ids 2 and 4 start at
// 200 and end at 246.67. The rockets are spaced 300 apart in y, so no splash reaches a neighbour.
// The survivors must keep their relative order.
TEST(Rockets, RemovingRocketsKeepsTheOthersInFiringOrder) {
    auto state = SimTest::make_state(ArenaBuilder().wall(1000.0, 0.0, 5.0, 2000.0));
    for (int i = 0; i < 5; ++i) {
        const double x = i % 2 == 0 ? 980.0 : 200.0;  // even ones hit the wall
        state.rockets.push_back(rocket_at(i + 1, 1, {x, 100.0 + 300.0 * i}, {1400.0, 0.0}));
    }
    const PhaseEnv idle;
    Sim::fly_rockets(state, idle.ctx);
    ASSERT_EQ(state.rockets.size(), 2u);
    EXPECT_EQ(state.rockets[0].id, 2);
    EXPECT_EQ(state.rockets[1].id, 4);
}

}  // namespace
