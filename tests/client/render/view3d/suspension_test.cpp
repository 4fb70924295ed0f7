#include "client/render/view3d/suspension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "client/render/effects_random.h"
#include "client/render/view3d/car_look.h"
#include "client/render/view3d/renderer3d.h"
#include "sim/config.h"
#include "sim/geometry.h"

namespace Client {
namespace {

using Suspension = Renderer3D::Suspension;

constexpr double FRAME = 1.0 / 60.0;
const double TILT_11 = std::atan(0.2) * 57.29577951308232;  // 11.31 degrees

Sim::Map flat_map() {
    Sim::Map map;
    map.width = 2000;
    map.height = 2000;
    return map;
}

// An ascending ramp along x, 300 wide and 60 high: slope 0.2.
Sim::Map ramp_map(bool axis_x = true, bool ascending = true) {
    Sim::Map map = flat_map();
    map.ramps.push_back({{0, 0, 300, 300}, 60, axis_x, ascending});
    return map;
}

Suspension swinging() {
    Suspension susp;
    susp.pitch = 3;
    susp.pitch_vel = -4;
    susp.roll = 2;
    susp.roll_vel = 5;
    susp.heave = -1.5;
    susp.heave_vel = 7;
    susp.prev_speed = 120;
    susp.prev_heading = 0.5;
    susp.yaw_rate = 0.8;
    susp.initialized = true;
    susp.tilt_pitch = 4;
    susp.tilt_roll = -2;
    return susp;
}

// The body mid-swing, measured last at `prev_speed` and `prev_heading` with that yaw rate.
Suspension swinging(double prev_speed, double prev_heading, double yaw_rate) {
    Suspension susp = swinging();
    susp.prev_speed = prev_speed;
    susp.prev_heading = prev_heading;
    susp.yaw_rate = yaw_rate;
    return susp;
}

Sim::Vec2 along(double speed, double heading) {
    return {speed * std::cos(heading), speed * std::sin(heading)};
}

// Steps of 1/60 s from known states, against values worked out from the springs' definition by
// suspension_reference.py (beside this file): the pitch spring pulled by acceleration and
// braking, inside and beyond its limit; the roll spring by turns at speed, inside and beyond its
// limit either way; the heave spring by an impact. Every spring starts off its rest and moving,
// so each step pins its stiffness and its damping.
TEST(Suspension, SpringStepsFromKnownStatesTakeTheirWorkedOutValues) {
    struct Expected {
        double pitch, pitch_vel, roll, roll_vel, heave, heave_vel, yaw_rate, prev_speed;
    };
    struct Case {
        const char* name;
        Suspension start;
        Sim::Vec2 vel;
        double heading, impact;
        int frames;
        Expected after;
    };
    Suspension first_update = swinging(0, 0, 0);
    first_update.initialized = false;
    const Case cases[] = {
        {"speeding up within the pitch limit (target 9)", swinging(100, 0, 0), {105, 0}, 0, 0, 1,
         {3.0327777777777776, 1.9666666666666668, 2.0430555555555556, 2.5833333333333335,
          -1.361388888888889, 8.316666666666666, 0.0, 105.0}},
        {"speeding up beyond it (target 12)", swinging(100, 0, 0), {130, 0}, 0, 0, 1,
         {3.078611111111111, 4.716666666666667, 2.0430555555555556, 2.5833333333333335,
          -1.361388888888889, 8.316666666666666, 0.0, 130.0}},
        {"braking beyond it, heading 1 (target -12)", swinging(120, 1, 0), along(80, 1), 1, 0, 1,
         {2.7119444444444447, -17.28333333333333, 2.0430555555555556, 2.5833333333333335,
          -1.361388888888889, 8.316666666666666, 0.0, 80.0}},
        {"then holding the speed (target 0)", swinging(100, 0, 0), {130, 0}, 0, 0, 2,
         {3.1010165895061728, 1.3443287037037042, 2.049874614197531, 0.4091435185185186,
          -1.2072245370370371, 9.24986111111111, 0.0, 130.0}},
        {"turning left at speed within the roll limit (target -3.12)", swinging(300, 0.5, 0.8),
         along(300, 0.52), 0.52, 0, 1,
         {2.895277777777778, -6.283333333333333, 1.995336464133384, -0.2798121519969623,
          -1.361388888888889, 8.316666666666666, 0.8676198440394834, 300.0}},
        {"sliding sideways through that turn: the roll takes the whole speed",
         swinging(200, 0.5, 0.8), along(300, 1.32), 0.52, 0, 1,
         {3.078611111111111, 4.716666666666667, 1.995336464133384, -0.2798121519969623,
          -1.361388888888889, 8.316666666666666, 0.8676198440394834, 209.0120128041496}},
        {"turning left faster, beyond it (target -14)", swinging(400, 0.5, 5), along(400, 0.6),
         0.6, 0, 1,
         {2.895277777777778, -6.283333333333333, 1.8291666666666666, -10.25,
          -1.361388888888889, 8.316666666666666, 5.169049610098708, 400.0}},
        {"turning right beyond it (target 14)", swinging(400, -0.5, -5), along(400, -0.6), -0.6,
         0, 1,
         {2.895277777777778, -6.283333333333333, 2.2569444444444446, 15.416666666666666,
          -1.361388888888889, 8.316666666666666, -5.169049610098708, 400.0}},
        {"an impact of 300", swinging(0, 0, 0), {0, 0}, 0, 300, 1,
         {2.895277777777778, -6.283333333333333, 2.0430555555555556, 2.5833333333333335,
          -1.5780555555555555, -4.683333333333334, 0.0, 0.0}},
        {"a first update measures no acceleration", first_update, {250, 0}, 0, 0, 1,
         {2.895277777777778, -6.283333333333333, 2.0430555555555556, 2.5833333333333335,
          -1.361388888888889, 8.316666666666666, 0.0, 250.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pcg32 random(1);
        Sim::Car car(1, 0);  // on the flat ground
        car.vel = c.vel;
        car.heading = c.heading;
        car.impact = c.impact;
        Suspension susp = c.start;
        for (int frame = 0; frame < c.frames; ++frame) {
            Renderer3D::update_suspension(susp, car, flat_map(), FRAME, random);
        }
        EXPECT_NEAR(susp.pitch, c.after.pitch, 1e-9);
        EXPECT_NEAR(susp.pitch_vel, c.after.pitch_vel, 1e-9);
        EXPECT_NEAR(susp.roll, c.after.roll, 1e-9);
        EXPECT_NEAR(susp.roll_vel, c.after.roll_vel, 1e-9);
        EXPECT_NEAR(susp.heave, c.after.heave, 1e-9);
        EXPECT_NEAR(susp.heave_vel, c.after.heave_vel, 1e-9);
        EXPECT_NEAR(susp.yaw_rate, c.after.yaw_rate, 1e-9);
        EXPECT_NEAR(susp.prev_speed, c.after.prev_speed, 1e-9);
        EXPECT_NEAR(susp.prev_heading, c.heading, 1e-12);
        EXPECT_TRUE(susp.initialized);
    }
}

TEST(Suspension, AFrameWithoutTimeChangesNothing) {
    Pcg32 random(1);
    const Sim::Map map = ramp_map();
    Sim::Car car(1, 0);
    car.pos = {150, 150};
    car.z = 30;
    car.heading = 2.0;
    car.vel = {300, -50};
    car.impact = 400;

    Suspension on_ground = swinging();
    Renderer3D::update_suspension(on_ground, car, map, 0, random);
    EXPECT_EQ(on_ground, swinging()) << "springs, heave, yaw rate and the tilt (k = 1) stay";

    // In the air the flight rate limit is 0: the pitch stays too.
    Suspension in_air = swinging();
    in_air.airborne = true;
    in_air.takeoff_vz = 200;
    in_air.takeoff_tilt = 10;
    car.z = 300;
    car.vz = -500;
    Suspension expected = in_air;
    expected.last_vz = -500;
    Renderer3D::update_suspension(in_air, car, map, 0, random);
    EXPECT_EQ(in_air, expected);

    // A first update without time does not take the speed and heading in either.
    Suspension fresh;
    car.z = 30;
    Renderer3D::update_suspension(fresh, car, map, 0, random);
    EXPECT_FALSE(fresh.initialized);
    EXPECT_EQ(fresh.prev_heading, 0);
}

TEST(Suspension, HeadingChangesTakeTheShortWayRound) {
    struct Case {
        double from, to, change;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {3.1, -3.1, 2 * pi - 6.2},  // 0.083, not -6.2
        {-3.1, 3.1, 6.2 - 2 * pi},
        {0.0, 1.0, 1.0},
        {1.0, 1.0 + 4 * pi + 0.5, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(heading_change(c.from, c.to), c.change, 1e-9) << c.from << " -> " << c.to;
    }
    EXPECT_NEAR(heading_change(3.1, -3.1), 0.083, 0.0005);
    // A change far beyond any real turn still comes back at once, inside [-pi, pi].
    EXPECT_LE(std::fabs(heading_change(0, 1e300)), pi);

    // The yaw rate follows the short change: a small left turn, not a spin the other way.
    Pcg32 random(1);
    Sim::Car car(1, 0);
    car.heading = 3.1;
    Suspension susp;
    Renderer3D::update_suspension(susp, car, flat_map(), FRAME, random);
    car.heading = -3.1;
    Renderer3D::update_suspension(susp, car, flat_map(), FRAME, random);
    const double expected = (2 * pi - 6.2) / FRAME * (1 - std::exp(-FRAME / 0.09));
    EXPECT_NEAR(susp.yaw_rate, expected, 1e-9);
    EXPECT_EQ(susp.prev_heading, -3.1);
}

TEST(Suspension, HardLandingsKickTheBodyByTheirStrength) {
    struct Case {
        double last_vz;
        double strength;
    };
    const Case cases[] = {{-150, 0}, {-100, 0}, {-450, 0.5}, {-750, 1}, {-2000, 1}};
    for (const Case& c : cases) {
        Pcg32 random(7);
        Sim::Car car(1, 0);  // on the flat ground
        Suspension susp;
        susp.airborne = true;
        susp.last_vz = c.last_vz;
        Renderer3D::update_suspension(susp, car, flat_map(), 0, random);
        EXPECT_FALSE(susp.airborne);
        EXPECT_DOUBLE_EQ(susp.pitch_vel, -60 * c.strength) << c.last_vz;
        EXPECT_DOUBLE_EQ(std::fabs(susp.roll_vel), 45 * c.strength) << c.last_vz;
        EXPECT_DOUBLE_EQ(susp.heave_vel, -6 * c.strength) << c.last_vz;
        // Only a kick draws the roll's side.
        EXPECT_EQ(random.state() != Pcg32(7).state(), c.strength > 0) << c.last_vz;
    }
    // The side of the roll: negative when the draw is below one half.
    for (uint64_t seed = 1; seed < 40; ++seed) {
        Pcg32 random(seed);
        const bool left = Pcg32(seed).uniform() < 0.5;
        Sim::Car car(1, 0);
        Suspension susp;
        susp.airborne = true;
        susp.last_vz = -750;
        Renderer3D::update_suspension(susp, car, flat_map(), 0, random);
        EXPECT_EQ(susp.roll_vel, left ? -45 : 45) << seed;
    }
}

TEST(Suspension, HeaveStaysWithinEightUnitsWhateverTheImpact) {
    for (double impact : {30.0, 600.0, 1e4, 1e12}) {
        Pcg32 random(1);
        Sim::Car car(1, 0);
        Suspension susp;
        double lowest = 0;
        double highest = 0;
        for (int frame = 0; frame < 120; ++frame) {
            car.impact = frame % 20 == 0 ? impact : 0;
            Renderer3D::update_suspension(susp, car, flat_map(), FRAME, random);
            lowest = std::min(lowest, susp.heave);
            highest = std::max(highest, susp.heave);
        }
        EXPECT_GE(lowest, -8) << impact;
        EXPECT_LE(highest, 8) << impact;
        if (impact >= 1e4) {
            EXPECT_EQ(lowest, -8) << impact;
        }
    }
}

TEST(Suspension, OnARampTheChassisTiltsToTheSlopeByHeading) {
    struct Case {
        bool ascending;
        double heading;
        double pitch, roll;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {true, 0, TILT_11, 0},         // up the ramp: nose up
        {true, pi, -TILT_11, 0},       // down it
        {true, pi / 2, 0, TILT_11},    // across it
        {true, -pi / 2, 0, -TILT_11},
        {false, 0, -TILT_11, 0},       // descending along x
    };
    for (const Case& c : cases) {
        const Sim::Map map = ramp_map(true, c.ascending);
        const TiltTargets target = slope_tilt(ground_slope(map, {150, 150}), c.heading);
        EXPECT_NEAR(target.pitch, c.pitch, 1e-9) << c.heading;
        EXPECT_NEAR(target.roll, c.roll, 1e-9) << c.heading;
        EXPECT_NEAR(std::fabs(c.pitch + c.roll), 11.31, 0.005);

        // The tilt eases toward it with a time constant of 0.2 s.
        Pcg32 random(1);
        Sim::Car car(1, 0);
        car.pos = {150, 150};
        car.z = Sim::ground_height(map, car.pos);
        car.heading = c.heading;
        Suspension susp;
        Renderer3D::update_suspension(susp, car, map, 0.2, random);
        EXPECT_NEAR(susp.tilt_pitch, c.pitch * (1 - std::exp(-1)), 1e-9);
        EXPECT_NEAR(susp.tilt_roll, c.roll * (1 - std::exp(-1)), 1e-9);
    }
}

TEST(Suspension, TheSlopeIsThatOfTheHighestRampUnderTheCar) {
    Sim::Map map = flat_map();
    // Off every ramp: flat.
    EXPECT_EQ(ground_slope(map, {10, 10}), (Sim::Vec2{0, 0}));
    // Along y, 200 deep and 100 high: slope 0.5 in y.
    map.ramps.push_back({{0, 0, 100, 200}, 100, false, true});
    EXPECT_EQ(ground_slope(map, {50, 100}), (Sim::Vec2{0, 0.5}));
    EXPECT_EQ(ground_slope(map, {100, 200}), (Sim::Vec2{0, 0.5})) << "edges count";
    EXPECT_EQ(ground_slope(map, {0, 0}), (Sim::Vec2{0, 0.5})) << "a surface of 0 still counts";
    // A later, lower ramp over the same spot does not win; a higher one does.
    map.ramps.push_back({{0, 0, 100, 200}, 20, true, false});
    EXPECT_EQ(ground_slope(map, {50, 100}), (Sim::Vec2{0, 0.5}));
    EXPECT_EQ(ground_slope(map, {100, 0}), (Sim::Vec2{0, 0.5})) << "a tie (0 and 0) keeps the earlier";
    EXPECT_EQ(ground_slope(map, {50, 0}), (Sim::Vec2{-0.2, 0})) << "higher there: 10 over 0";
    map.ramps.push_back({{0, 0, 100, 200}, 400, true, true});
    EXPECT_EQ(ground_slope(map, {50, 100}), (Sim::Vec2{4, 0}));
}

TEST(Suspension, InFlightTheNoseFollowsTheVerticalSpeed) {
    struct Case {
        double q;  // vz over the take-off vz
        double factor;
    };
    const Case cases[] = {{2, 1}, {1, 1}, {-1.0 / 3.0, 0}, {-2, -1.25}, {-10, -1.25}, {0, 0.25}};
    for (const Case& c : cases) {
        EXPECT_NEAR(flight_tilt_factor(c.q * 300, 300), c.factor, 1e-12) << c.q;
    }

    // Take-off keeps the tilt it had; the pitch then turns at most 55 degrees a second.
    Pcg32 random(1);
    const Sim::Map map = flat_map();
    Sim::Car car(1, 0);
    car.z = 100;
    car.vz = -600;  // already falling fast: the target is -1.25 x the take-off tilt
    Suspension susp;
    susp.tilt_pitch = 10;
    susp.tilt_roll = 8;
    Renderer3D::update_suspension(susp, car, map, 0.1, random);
    EXPECT_TRUE(susp.airborne);
    EXPECT_EQ(susp.takeoff_vz, 1) << "at least 1";
    EXPECT_EQ(susp.takeoff_tilt, 10);
    EXPECT_EQ(susp.last_vz, -600);
    EXPECT_NEAR(susp.tilt_pitch, 10 - 5.5, 1e-12);
    EXPECT_NEAR(susp.tilt_roll, 8 * std::exp(-0.5), 1e-12);
}

TEST(CarLook, WreckedFallenAndProtectedCarsShowAsTheyShould) {
    const Sim::Config config;
    struct Case {
        double respawn_in;
        bool fell;
        double protect;
        double time;
        CarLook look;
    };
    const Case cases[] = {
        {0, false, 0, 10.15, CarLook::InPlay},
        {0.01, false, 0, 10.0, CarLook::Hidden},  // wrecked: gone from its first frame
        {3.0, false, 0, 10.0, CarLook::Hidden},
        {5.0, true, 0, 10.0, CarLook::Sinking},
        {2.01, true, 0, 10.0, CarLook::Sinking},
        {2.0, true, 0, 10.0, CarLook::Hidden},    // sunk
        {0, true, 0, 10.0, CarLook::InPlay},      // back in play
        {0, false, 1.5, 10.05, CarLook::InPlay},  // even tenth
        {0, false, 1.5, 10.15, CarLook::Hidden},  // odd tenth
        {0, false, 1.5, 10.25, CarLook::InPlay},
        {0, false, 0.01, 0.1, CarLook::Hidden},
    };
    for (const Case& c : cases) {
        Sim::Car car(1, 0);
        car.respawn_in = c.respawn_in;
        car.fell = c.fell;
        car.protect = c.protect;
        EXPECT_EQ(car_look(car, config, c.time), c.look)
            << c.respawn_in << " " << c.fell << " " << c.protect << " " << c.time;
    }
}

TEST(CarLook, AFallenCarSinksAndTumbles) {
    const Sim::Config config;
    Sim::Car car(1, 0);
    car.fell = true;
    struct Case {
        double respawn_in, seconds, drop, tumble_z, tumble_x;
    };
    const Case cases[] = {
        {5.0, 0, 0, 0, 0},
        {4.0, 1, -350, -220, 80},
        {2.0, 3, -3150, -660, 240},
        {0.5, 3, -3150, -660, 240},  // held at the fall's end
    };
    for (const Case& c : cases) {
        car.respawn_in = c.respawn_in;
        const FallenPose pose = fallen_pose(car, config);
        EXPECT_DOUBLE_EQ(pose.seconds, c.seconds) << c.respawn_in;
        EXPECT_DOUBLE_EQ(pose.drop, c.drop) << c.respawn_in;
        EXPECT_DOUBLE_EQ(pose.tumble_z, c.tumble_z) << c.respawn_in;
        EXPECT_DOUBLE_EQ(pose.tumble_x, c.tumble_x) << c.respawn_in;
    }
}

TEST(CarLook, OnlyCarsShownInPlayMoveTheirSuspension) {
    const Sim::Config config;
    const Sim::Map map = flat_map();
    Pcg32 random(1);
    Renderer3D renderer;
    Sim::Car car(4, 1);
    car.protect = 1;
    car.heading = 1;

    // Hidden during an odd tenth: no suspension yet.
    EXPECT_EQ(renderer.advance_car(car, map, config, 0.15, FRAME, random), CarLook::Hidden);
    EXPECT_FALSE(renderer.suspensions.contains(4));

    EXPECT_EQ(renderer.advance_car(car, map, config, 0.25, FRAME, random), CarLook::InPlay);
    ASSERT_TRUE(renderer.suspensions.contains(4));
    const Suspension first = *renderer.suspensions.find(4);
    EXPECT_TRUE(first.initialized);
    EXPECT_EQ(first.prev_heading, 1);

    // Turned while hidden: nothing moves until it shows again, then the whole turn counts.
    car.heading = 1.5;
    car.vel = {100, 0};
    EXPECT_EQ(renderer.advance_car(car, map, config, 0.35, FRAME, random), CarLook::Hidden);
    EXPECT_EQ(*renderer.suspensions.find(4), first);
    car.protect = 0;
    renderer.advance_car(car, map, config, 0.35, FRAME, random);
    EXPECT_EQ(renderer.suspensions.find(4)->prev_heading, 1.5);
    EXPECT_GT(renderer.suspensions.find(4)->yaw_rate, 0);

    // Wrecked and sinking cars leave theirs too, and nothing removes an entry.
    const Suspension before = *renderer.suspensions.find(4);
    car.respawn_in = 3;
    EXPECT_EQ(renderer.advance_car(car, map, config, 1, FRAME, random), CarLook::Hidden);
    car.fell = true;
    car.respawn_in = 4.5;
    EXPECT_EQ(renderer.advance_car(car, map, config, 1, FRAME, random), CarLook::Sinking);
    EXPECT_EQ(*renderer.suspensions.find(4), before);
}

}  // namespace
}  // namespace Client
