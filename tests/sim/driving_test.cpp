/*
 * Runs whole Sim::step ticks on an open arena with one or two cars and compares the results,
 * exactly, against closed-form expressions built from the default Config. The cases cover thrust
 * with longitudinal drag, speed-scaled steering, lateral grip with and without the handbrake, yaw
 * damping, nitro, the air speed caps, protection countdown, and the waiting, drifting and
 * respawning of cars out of play. Each test builds a fresh state, so ticks never leak between
 * cases. The expected values repeat the integration order the step uses, such as velocity before
 * position, which is why EXPECT_EQ can compare doubles exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "sim/config.h"
#include "sim/constants.h"
#include "sim/game_state.h"
#include "sim/step.h"

namespace {

// One tick, as a double close to 1/30.
constexpr double DT = Sim::TICK_DT;

// An open 2000 x 2000 arena; a ramp or base is added by the test that needs it.
struct Arena {
    Sim::Map map;
    Sim::Config config;

    Arena() {
        map.width = 2000.0;
        map.height = 2000.0;
    }

    // Each state gets its own shared copy of the map, so a test may edit arena.map before calling
    // this; cars are stored by id.
    Sim::GameState state_with(std::initializer_list<Sim::Car> cars) const {
        Sim::GameState state;
        state.map = std::make_shared<const Sim::Map>(map);
        for (const Sim::Car& car : cars) state.cars.set(car.id, car);
        return state;
    }
};

Sim::Car car_at(int32_t id, Sim::Vec2 pos, Sim::Vec2 vel = {}) {
    Sim::Car car(id, 0);
    car.pos = pos;
    car.vel = vel;
    return car;
}

// aim is 1.25 so a test can see whether the turret followed the input.
Sim::Input input_for(int32_t id, double throttle, double steer = 0.0) {
    Sim::Input input;
    input.car_id = id;
    input.throttle = throttle;
    input.steer = steer;
    input.aim = 1.25;
    return input;
}

TEST(Step, CountsTicks) {
    Arena arena;
    Sim::GameState state = arena.state_with({car_at(1, {500, 500})});
    state.tick = 41;
    // Only the tick counter is checked; a throttle of 0 keeps the car in place.
    Sim::step(state, input_for(1, 0.0), DT, arena.config);
    EXPECT_EQ(state.tick, 42);
}

TEST(Driving, FullThrottleFromRestGainsThrustThenLosesGrip) {
    Arena arena;
    Sim::GameState state = arena.state_with({car_at(1, {500, 500})});
    Sim::step(state, input_for(1, 1.0), DT, arena.config);
    const Sim::Car& car = *state.car(1);
    // Thrust of accel 600 over one tick, then longitudinal drag exp(-0.9 × DT); position then
    // moves by the new velocity, not the old.
    const double v = (600.0 * 1.0) * DT * std::exp(-0.9 * DT);
    EXPECT_EQ(car.vel.x, v);
    EXPECT_EQ(car.vel.y, 0.0);
    EXPECT_EQ(car.pos.x, 500.0 + v * DT);
    EXPECT_EQ(car.turret, 1.25);
}

TEST(Driving, InputForAnUnknownCarDrivesNobody) {
    Arena arena;
    Sim::Car moving = car_at(1, {500, 500}, {100.0, 0.0});
    moving.turret = 2.0;
    Sim::GameState state = arena.state_with({moving, car_at(2, {900, 900})});
    // Id 99 matches no car, so car 1 is driven as if all controls were zero, and its nitro stays
    // unused at 3.
    Sim::Input input = input_for(99, 1.0, 1.0);
    input.nitro = true;
    Sim::step(state, input, DT, arena.config);
    const Sim::Car& car = *state.car(1);
    // Neutral controls: turret back to 0, no thrust, no turn, only grip slows it.
    EXPECT_EQ(car.turret, 0.0);
    EXPECT_EQ(car.heading, 0.0);
    EXPECT_EQ(car.vel.x, 100.0 * std::exp(-0.9 * DT));
    EXPECT_EQ(car.nitro, 3);
    EXPECT_EQ(state.car(2)->vel, (Sim::Vec2{0.0, 0.0}));
}

TEST(Driving, SteeringNeedsMoreThanTheMinimumSpeed) {
    Arena arena;
    struct Case {
        double speed;
        bool turns;
    };
    // STEER_MIN_SPEED is 0.001: a speed equal to it does not turn, and 0.0011 does.
    for (const Case c : {Case{0.0, false}, Case{0.001, false}, Case{0.0011, true}}) {
        Sim::GameState state = arena.state_with({car_at(1, {500, 500}, {c.speed, 0.0})});
        Sim::step(state, input_for(1, 0.0, 1.0), DT, arena.config);
        EXPECT_EQ(state.car(1)->heading != 0.0, c.turns) << c.speed;
    }
}

TEST(Driving, SteeringScalesWithSpeedAndReversesWhenRollingBackward) {
    Arena arena;
    struct Case {
        double vx;
        double expected_heading;
    };
    const Case cases[] = {
        {75.0, (3.0 * 0.5) * DT},    // half the full-steering speed
        {300.0, (3.0 * 1.0) * DT},   // factor capped at 1
        {-300.0, (-3.0 * 1.0) * DT}, // rolling backward turns the other way
    };
    for (const Case& c : cases) {
        Sim::GameState state = arena.state_with({car_at(1, {500, 500}, {c.vx, 0.0})});
        Sim::step(state, input_for(1, 0.0, 1.0), DT, arena.config);
        EXPECT_EQ(state.car(1)->heading, c.expected_heading) << c.vx;
    }
}

TEST(Driving, HandbrakeKeepsMoreSidewaysSpeed) {
    Arena arena;
    for (const bool handbrake : {false, true}) {
        // Velocity (0, 100) is purely sideways for heading 0, so only lateral grip acts on it: 6
        // normally, 1.5 with the handbrake.
        Sim::GameState state = arena.state_with({car_at(1, {500, 500}, {0.0, 100.0})});
        Sim::Input input = input_for(1, 0.0);
        input.handbrake = handbrake;
        Sim::step(state, input, DT, arena.config);
        const double rate = handbrake ? 1.5 : 6.0;
        EXPECT_EQ(state.car(1)->vel.y, 100.0 * std::exp(-rate * DT)) << handbrake;
    }
}

TEST(Driving, YawRateTurnsTheCarAndDecays) {
    Arena arena;
    Sim::Car car = car_at(1, {500, 500});
    car.avel = 2.0;
    Sim::GameState state = arena.state_with({car});
    Sim::step(state, input_for(1, 0.0), DT, arena.config);
    // The heading moves with the yaw rate from before damping, and the rate then decays by
    // exp(-spin_damping 3 × DT).
    EXPECT_EQ(state.car(1)->heading, 0.0 + DT * 2.0);
    EXPECT_EQ(state.car(1)->avel, 2.0 * std::exp(-3.0 * DT));
}

TEST(Driving, NitroNeedsTheGroundAndACharge) {
    Arena arena;
    struct Case {
        const char* name;
        int32_t charges;
        double running;  // boost time left before the tick
        double height;   // above flat ground
        int32_t charges_after;
        double boost_after;
    };
    const Case cases[] = {
        {"starts a boost", 3, 0.0, 0.0, 2, 7.5 - DT},
        {"restarts a running boost", 2, 1.0, 0.0, 1, 7.5 - DT},
        {"no charge left", 0, 0.0, 0.0, 0, 0.0},
        {"on the ground at 1.0", 3, 0.0, 1.0, 2, 7.5 - DT},
        {"in the air at 1.01", 3, 0.0, 1.01, 3, 0.0},
    };
    for (const Case& c : cases) {
        Sim::Car car = car_at(1, {500, 500});
        car.nitro = c.charges;
        car.nitro_time = c.running;
        car.z = c.height;
        Sim::GameState state = arena.state_with({car});
        Sim::Input input = input_for(1, 0.0);
        input.nitro = true;
        Sim::step(state, input, DT, arena.config);
        EXPECT_EQ(state.car(1)->nitro, c.charges_after) << c.name;
        EXPECT_EQ(state.car(1)->nitro_time, c.boost_after) << c.name;
    }
}

TEST(Driving, OffTheGroundThrottleAndSteerDoNothing) {
    Arena arena;
    // The same 1.0 boundary holds for driving: at 1.0 steering turns the car, and at 1.01 neither
    // thrust nor grip changes the velocity.
    for (const double height : {1.0, 1.01}) {
        Sim::Car car = car_at(1, {500, 500}, {200.0, 0.0});
        car.z = height;
        Sim::GameState state = arena.state_with({car});
        Sim::step(state, input_for(1, 1.0, 1.0), DT, arena.config);
        const bool drove = state.car(1)->heading != 0.0;
        EXPECT_EQ(drove, height == 1.0) << height;
        if (!drove) {
            EXPECT_EQ(state.car(1)->vel.x, 200.0);  // no thrust, no grip in the air
        }
    }
}

TEST(Driving, SpeedCapInTheAir) {
    Arena arena;
    struct Case {
        const char* name;
        double speed;
        double boost;
        double expected;
    };
    const Case cases[] = {
        {"overspeed without boost loses 200 per second", 700.0, 0.0, 700.0 - 200.0 * DT},
        {"a boost keeps up to 900", 850.0, 1.0, 850.0},
        {"a boost caps at 900", 950.0, 1.0, 900.0},
        {"below the cap nothing changes", 500.0, 0.0, 500.0},
    };
    for (const Case& c : cases) {
        Sim::Car car = car_at(1, {500, 500}, {c.speed, 0.0});
        car.z = 50.0;
        car.nitro_time = c.boost;
        Sim::GameState state = arena.state_with({car});
        Sim::step(state, input_for(1, 0.0), DT, arena.config);
        EXPECT_EQ(state.car(1)->vel.x, c.expected) << c.name;
    }
}

TEST(Driving, ThrottleZeroWithABoostStillUsesTheBoostCap) {
    Arena arena;
    // On the ground at 1000 with a boost: no thrust, grip slows it, and the cap is 900.
    Sim::Car car = car_at(1, {500, 500}, {1000.0, 0.0});
    car.nitro_time = 2.0;
    Sim::GameState state = arena.state_with({car});
    Sim::step(state, input_for(1, 0.0), DT, arena.config);
    // Grip alone brings 1000 only to about 970 in one tick, so the exact 900 comes from the boost
    // cap applied afterwards.
    EXPECT_EQ(state.car(1)->vel.x, 900.0);
    // The boost runs down by DT even with throttle at 0.
    EXPECT_EQ(state.car(1)->nitro_time, 2.0 - DT);
}

TEST(Driving, ProtectionCountsDownToZero) {
    Arena arena;
    Sim::Car car = car_at(1, {500, 500});
    car.protect = 0.02;
    Sim::GameState state = arena.state_with({car});
    Sim::step(state, input_for(1, 0.0), DT, arena.config);
    // 0.02 is less than one tick, so protection stops at 0 instead of going negative.
    EXPECT_EQ(state.car(1)->protect, 0.0);
}

// One respawn scenario: the base rectangle, if any, and where and facing which way the car must
// appear.
struct RespawnCase {
    const char* name;
    bool has_base;
    Sim::Rect base;
    Sim::Vec2 expected_pos;
    double expected_heading;
};

TEST(OutOfPlay, WreckRespawnsAtItsBaseFacingTheCentre) {
    // Arena centre (1000, 1000); a corner base centred at (50, 50) sends the car along the diagonal.
    const double u = 950.0 / std::sqrt(950.0 * 950.0 + 950.0 * 950.0);
    // SPAWN_DISTANCE 220 from the base centre (50, 50) along the unit diagonal toward the arena
    // centre (1000, 1000).
    const Sim::Vec2 diagonal{u * 220.0 + 50.0, u * 220.0 + 50.0};
    const RespawnCase cases[] = {
        {"base in a corner", true, {0.0, 0.0, 100.0, 100.0}, diagonal, std::numbers::pi / 4},
        {"base at the centre", true, {950.0, 950.0, 100.0, 100.0}, {1000.0, 1000.0}, 0.0},
        {"no base", false, {}, {300.0, 400.0}, 0.7},
    };
    for (const RespawnCase& c : cases) {
        Arena arena;
        if (c.has_base) arena.map.bases.set(0, c.base);
        Sim::Car car = car_at(1, {300.0, 400.0}, {0.0, 0.0});
        car.heading = 0.7;
        // 0.02 is less than one tick, so the respawn happens in this step.
        car.respawn_in = 0.02;
        car.health = 0.0;
        car.avel = 1.0;
        car.last_hit_by = 4;
        car.rockets = 2;
        car.mines = 1;
        car.nitro = 0;
        Sim::GameState state = arena.state_with({car});
        Sim::step(state, input_for(1, 1.0), DT, arena.config);
        const Sim::Car& after = *state.car(1);
        EXPECT_TRUE(after.in_play()) << c.name;
        EXPECT_EQ(after.respawn_in, 0.0) << c.name;
        EXPECT_EQ(after.health, 500.0) << c.name;
        // Protection is exactly spawn_protection 2.0, so it is not counted down in the respawn
        // tick.
        EXPECT_EQ(after.protect, 2.0) << c.name;
        EXPECT_EQ(after.avel, 0.0) << c.name;
        EXPECT_FALSE(after.last_hit_by.has_value()) << c.name;
        // Zero velocity despite full throttle: the car does not drive in the tick it respawns.
        EXPECT_EQ(after.vel, (Sim::Vec2{0.0, 0.0})) << c.name;
        // Ammunition is not refilled.
        EXPECT_EQ(after.rockets, 2) << c.name;
        EXPECT_EQ(after.mines, 1) << c.name;
        EXPECT_EQ(after.nitro, 0) << c.name;
        EXPECT_EQ(after.heading, c.expected_heading) << c.name;
        EXPECT_EQ(after.pos, c.expected_pos) << c.name;
        if (c.has_base) {
            // The turret is checked only with a base; with no base the expected heading is the old
            // 0.7.
            EXPECT_EQ(after.turret, c.expected_heading) << c.name;
        }
    }
}

TEST(OutOfPlay, WreckWaitsWithoutMovingOrDriving) {
    Arena arena;
    Sim::Car car = car_at(1, {300.0, 400.0}, {50.0, 0.0});
    car.respawn_in = 2.0;
    car.impact = 80.0;
    Sim::GameState state = arena.state_with({car});
    Sim::step(state, input_for(1, 1.0), DT, arena.config);
    const Sim::Car& after = *state.car(1);
    // While waiting, the wreck neither moves nor loses speed, yet its countdown drops by DT and
    // its impact is cleared.
    EXPECT_EQ(after.pos, (Sim::Vec2{300.0, 400.0}));
    EXPECT_EQ(after.vel, (Sim::Vec2{50.0, 0.0}));
    EXPECT_EQ(after.respawn_in, 2.0 - DT);
    EXPECT_EQ(after.impact, 0.0);
}

TEST(OutOfPlay, FallenCarKeepsDriftingWithDecayingSpeed) {
    Arena arena;
    Sim::Car car = car_at(1, {-40.0, 400.0}, {-300.0, 60.0});
    car.respawn_in = 4.0;
    car.fell = true;
    Sim::GameState state = arena.state_with({car});
    Sim::step(state, input_for(1, 0.0), DT, arena.config);
    // A fallen car's velocity decays by fall_drag 1.5 per second, and its position moves with the
    // decayed velocity, even outside the map at x -40.
    const double k = std::exp(-1.5 * DT);
    const Sim::Car& after = *state.car(1);
    EXPECT_EQ(after.vel.x, -300.0 * k);
    EXPECT_EQ(after.vel.y, 60.0 * k);
    EXPECT_EQ(after.pos.x, -40.0 + (-300.0 * k) * DT);
    EXPECT_EQ(after.pos.y, 400.0 + (60.0 * k) * DT);
    EXPECT_TRUE(after.fell);
}

}  // namespace
