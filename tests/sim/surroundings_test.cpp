#include "sim/surroundings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/damage.h"
#include "sim_fixture.h"

namespace {

using Sim::Side;
using Sim::Vec2;
using SimTest::ArenaBuilder;
using SimTest::PhaseEnv;

constexpr double kHalfPi = 1.5707963267948966;

TEST(NearestSide, SmallestGapWinsAndTiesPreferLeftRightTopBottom) {
    const Sim::Rect rect{0.0, 0.0, 100.0, 60.0};
    struct Case {
        Vec2 p;
        Side expected;
    };
    const Case cases[] = {
        {{10.0, 30.0}, Side::Left},    {{95.0, 30.0}, Side::Right},
        {{50.0, 2.0}, Side::Top},      {{50.0, 59.0}, Side::Bottom},
        {{50.0, 30.0}, Side::Top},     // top and bottom both 30: top
        {{30.0, 30.0}, Side::Left},    // left, top and bottom all 30: left
        {{70.0, 30.0}, Side::Right},   // right, top and bottom all 30: right
        {{5.0, 5.0}, Side::Left},      // left and top both 5: left
        {{95.0, 55.0}, Side::Right},   // right and bottom both 5: right
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sim::nearest_side(rect, c.p), c.expected) << c.p.x << "," << c.p.y;
}

struct WallHit {
    double speed;
    double protect;
    double impact_after_damage;
    double health;
};

// A car facing +x whose front point ends 23 short of the wall's face at x = 200.
class WallTest : public ::testing::TestWithParam<WallHit> {};

TEST_P(WallTest, FrontHeldOneRadiusOffAndInwardSpeedBecomesImpact) {
    const WallHit hit = GetParam();
    auto state = SimTest::make_state(ArenaBuilder().wall(200.0, 0.0, 100.0, 400.0));
    Sim::Car& car = SimTest::add_car(state, 1, 0, {0.0, 0.0}, 0.0, {hit.speed, 0.0});
    car.protect = hit.protect;
    const PhaseEnv env;

    const Vec2 p = Sim::keep_out_of_walls(car, {160.0, 200.0}, 1.0, 0.0, *state.map, env.ctx);
    EXPECT_EQ(p.x + 17.0, 169.0);  // front point 31 from the face
    EXPECT_EQ(p.y, 200.0);
    EXPECT_EQ(car.vel.x, 0.0);
    EXPECT_EQ(car.impact, hit.speed);

    Sim::apply_impact_damage(car, env.ctx);
    EXPECT_EQ(car.impact, hit.impact_after_damage);
    EXPECT_EQ(car.health, hit.health);
    EXPECT_EQ(car.last_hit_by.has_value(), hit.health < 500.0);
    if (car.last_hit_by) {
        EXPECT_EQ(*car.last_hit_by, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, WallTest,
                         ::testing::Values(WallHit{300.0, 0.0, 300.0, 440.0},  // 300 costs 60
                                           WallHit{20.0, 0.0, 0.0, 500.0},     // a graze
                                           WallHit{25.0, 0.0, 25.0, 495.0},    // the threshold counts
                                           WallHit{300.0, 1.0, 300.0, 500.0}));  // protected

TEST(Walls, SpeedAlongTheWallIsKeptAndPushesOfSeveralWallsAddUp) {
    // A corner pocket: one wall ahead, one below; the car moves into both.
    auto state = SimTest::make_state(
        ArenaBuilder().wall(200.0, 0.0, 100.0, 400.0).wall(0.0, 240.0, 200.0, 100.0));
    Sim::Car& car = SimTest::add_car(state, 1, 0, {}, 0.0, {100.0, 50.0});
    const PhaseEnv env;
    const Vec2 p = Sim::keep_out_of_walls(car, {160.0, 220.0}, 1.0, 0.0, *state.map, env.ctx);
    EXPECT_EQ(p.x, 152.0);
    EXPECT_EQ(p.y, 209.0);
    EXPECT_EQ(car.vel.x, 0.0);
    EXPECT_EQ(car.vel.y, 0.0);
    EXPECT_EQ(car.impact, 150.0);
}

TEST(Walls, DeepInsideTheFrontPointDecidesTheSideAndMovesExactlyOneRadius) {
    // Both ends lie in the wall (distance 0, a tie): the front point, nearest the top face, wins
    // over the back point, nearest the left face.
    auto state = SimTest::make_state(ArenaBuilder().wall(0.0, 0.0, 200.0, 60.0));
    Sim::Car& car = SimTest::add_car(state, 1, 0, {}, 0.0, {0.0, 10.0});
    const PhaseEnv env;
    const Vec2 p = Sim::keep_out_of_walls(car, {37.0, 25.0}, 1.0, 0.0, *state.map, env.ctx);
    EXPECT_EQ(p.x, 37.0);
    EXPECT_EQ(p.y, 25.0 - 31.0);  // may still be inside; the next tick goes on
    EXPECT_EQ(car.vel.y, 0.0);
    EXPECT_EQ(car.impact, 10.0);
}

TEST(Walls, BackPointWhenOnlyItTouches) {
    // Facing away from the wall: the back point is the nearest candidate.
    auto state = SimTest::make_state(ArenaBuilder().wall(200.0, 0.0, 100.0, 400.0));
    Sim::Car& car = SimTest::add_car(state, 1, 0, {}, M_PI, {50.0, 0.0});
    const PhaseEnv env;
    const Vec2 p = Sim::keep_out_of_walls(car, {170.0, 200.0}, std::cos(M_PI), std::sin(M_PI),
                                          *state.map, env.ctx);
    EXPECT_NEAR(p.x, 200.0 - 31.0 - 17.0, 1e-12);
    EXPECT_EQ(car.impact, 50.0);
}

TEST(Walls, CornerIsPushedAlongTheDiagonal) {
    auto state = SimTest::make_state(ArenaBuilder().wall(100.0, 100.0, 100.0, 100.0));
    const PhaseEnv env;
    // Heading 45 degrees toward the corner: the segment's nearest point to the corner is its front.
    Sim::Car& car = SimTest::add_car(state, 1, 0, {}, 0.0, {});
    const double c = std::cos(M_PI / 4.0);
    const Vec2 p = Sim::keep_out_of_walls(car, {70.0, 70.0}, c, c, *state.map, env.ctx);
    const Vec2 front{p.x + 17.0 * c, p.y + 17.0 * c};
    EXPECT_NEAR(std::hypot(100.0 - front.x, 100.0 - front.y), 31.0, 1e-9);
    EXPECT_NEAR(p.x, p.y, 1e-12);
}

TEST(Walls, ShortCarIsACircleAroundItsCentre) {
    Sim::Config cfg;
    cfg.car_length = 62.0;  // not longer than two radii
    auto state = SimTest::make_state(ArenaBuilder().wall(100.0, 100.0, 100.0, 100.0));
    Sim::Car& car = SimTest::add_car(state, 1, 0, {}, 0.0, {});
    const PhaseEnv env({}, 0, cfg);
    ASSERT_EQ(env.ctx.half_length, 0.0);
    // Facing the wall from above its top-left corner: only the centre matters.
    const Vec2 p = Sim::keep_out_of_walls(car, {90.0, 90.0}, 1.0, 0.0, *state.map, env.ctx);
    EXPECT_NEAR(std::hypot(100.0 - p.x, 100.0 - p.y), 31.0, 1e-12);
    EXPECT_NEAR(p.x, p.y, 1e-12);
}

TEST(Walls, EveryWallSeesTheCentrePushedByTheOnesBefore) {
    // Two overlapping walls: the first push puts the front point inside the second wall's reach.
    auto state = SimTest::make_state(
        ArenaBuilder().wall(200.0, 0.0, 100.0, 400.0).wall(190.0, 0.0, 10.0, 150.0));
    Sim::Car& car = SimTest::add_car(state, 1, 0, {}, 0.0, {300.0, 0.0});
    const PhaseEnv env;
    const Vec2 p = Sim::keep_out_of_walls(car, {160.0, 100.0}, 1.0, 0.0, *state.map, env.ctx);
    EXPECT_EQ(p.x, 190.0 - 31.0 - 17.0);
    EXPECT_EQ(car.impact, 300.0);  // the second wall finds no inward speed left
}

// Ramp [200, 400] x [100, 300] rising along x to 100: its surface is 20 at x = 240, 30 at 260.
ArenaBuilder ramp_arena() {
    return ArenaBuilder().ramp({200.0, 100.0, 200.0, 200.0}, 100.0, true, true);
}

TEST(RampSides, TooHighSideIsASolidBlockLowSideIsOpen) {
    auto state = SimTest::make_state(ramp_arena());
    const PhaseEnv env;
    {
        Sim::Car& car = SimTest::add_car(state, 1, 0, {}, kHalfPi, {0.0, 300.0});
        const Vec2 p = Sim::keep_out_of_ramp_sides(car, {260.0, 105.0}, *state.map, env.ctx);
        EXPECT_EQ(p.x, 260.0);
        EXPECT_EQ(p.y, 100.0 - 31.0);
        EXPECT_EQ(car.vel.y, 0.0);
        EXPECT_EQ(car.impact, 300.0);
    }
    {
        Sim::Car& car = SimTest::add_car(state, 2, 0, {}, kHalfPi, {0.0, 300.0});
        const Vec2 p = Sim::keep_out_of_ramp_sides(car, {240.0, 105.0}, *state.map, env.ctx);
        EXPECT_EQ(p.y, 105.0);  // surface 20: less than 24 above the car
        EXPECT_EQ(car.impact, 0.0);
    }
    {
        Sim::Car& car = SimTest::add_car(state, 3, 0, {}, kHalfPi, {0.0, 300.0});
        car.z = 10.0;  // already 10 up: a surface of 30 is only 20 above
        const Vec2 p = Sim::keep_out_of_ramp_sides(car, {260.0, 105.0}, *state.map, env.ctx);
        EXPECT_EQ(p.y, 105.0);
    }
}

TEST(RampSides, EachSidePutsTheCarOneRadiusOutside) {
    // A flat-topped block: a ramp whose surface is 100 everywhere past its first quarter.
    auto state = SimTest::make_state(ArenaBuilder().ramp({200.0, 100.0, 200.0, 200.0}, 100.0, true, true));
    const PhaseEnv env;
    struct Case {
        Vec2 p;
        Vec2 expected;
        Vec2 vel;
    };
    const Case cases[] = {
        {{395.0, 200.0}, {400.0 + 31.0, 200.0}, {-50.0, 0.0}},  // right side
        {{300.0, 295.0}, {300.0, 300.0 + 31.0}, {0.0, -50.0}},  // bottom side
        {{300.0, 102.0}, {300.0, 100.0 - 31.0}, {0.0, 50.0}},   // top side
    };
    int id = 10;
    for (const Case& c : cases) {
        Sim::Car& car = SimTest::add_car(state, id++, 0, {}, 0.0, c.vel);
        const Vec2 p = Sim::keep_out_of_ramp_sides(car, c.p, *state.map, env.ctx);
        EXPECT_EQ(p, c.expected);
        EXPECT_EQ(car.vel, (Vec2{0.0, 0.0}));
        EXPECT_EQ(car.impact, 50.0);
    }
}

TEST(RampSides, CarDrivingOntoTheLowEndClimbs) {
    auto state = SimTest::make_state(ramp_arena());
    SimTest::add_car(state, 1, 0, {180.0, 200.0}, 0.0, {300.0, 0.0});
    Sim::Input input = SimTest::input_for(1);
    input.throttle = 1.0;
    for (int i = 0; i < 12; ++i) Sim::step(state, input, Sim::TICK_DT, Sim::Config{});
    const Sim::Car& car = *state.car(1);
    EXPECT_GT(car.pos.x, 250.0);
    EXPECT_EQ(car.z, Sim::ground_height(*state.map, car.pos));
    EXPECT_GT(car.z, 20.0);
    EXPECT_GT(car.vz, 0.0);
    EXPECT_FALSE(car.airborne);
    EXPECT_EQ(car.health, 500.0);
}

}  // namespace

namespace {

TEST(Walls, TouchingMeansCloserThanOneRadius) {
    struct Case {
        double gap;  // from the front point to the wall's face
        bool pushed;
    };
    for (const Case c : {Case{30.5, true}, Case{31.0, false}, Case{31.5, false}, Case{40.0, false}}) {
        auto state = SimTest::make_state(ArenaBuilder().wall(200.0, 0.0, 100.0, 400.0));
        Sim::Car& car = SimTest::add_car(state, 1, 0, {}, 0.0, {300.0, 0.0});
        const PhaseEnv env;
        const Vec2 start{200.0 - c.gap - 17.0, 200.0};
        const Vec2 p = Sim::keep_out_of_walls(car, start, 1.0, 0.0, *state.map, env.ctx);
        EXPECT_EQ(p.x != start.x, c.pushed) << c.gap;
        EXPECT_EQ(car.impact, c.pushed ? 300.0 : 0.0) << c.gap;
    }
}

// A wall with a negative width or height still clamps a point to x + w (or y + h) from beyond
// that edge, so a car 10 past it touches and is put one radius off that edge.
TEST(Walls, NegativeSizedWallStillPushesFromItsClampedEdge) {
    struct Case {
        Sim::Rect wall;
        Vec2 start;
        double c2, s2;
        Vec2 vel;
        Vec2 expected;
    };
    const Case cases[] = {
        {{100.0, 0.0, -50.0, 200.0}, {60.0, 100.0}, 0.0, 1.0, {-300.0, 0.0}, {81.0, 100.0}},
        {{0.0, 100.0, 200.0, -50.0}, {100.0, 60.0}, 1.0, 0.0, {0.0, -300.0}, {100.0, 81.0}},
    };
    for (const Case& c : cases) {
        auto state = SimTest::make_state(ArenaBuilder().wall(c.wall.x, c.wall.y, c.wall.w, c.wall.h));
        Sim::Car& car = SimTest::add_car(state, 1, 0, {}, 0.0, c.vel);
        const PhaseEnv env;
        const Vec2 p = Sim::keep_out_of_walls(car, c.start, c.c2, c.s2, *state.map, env.ctx);
        EXPECT_EQ(p, c.expected) << c.wall.w << "x" << c.wall.h;
        EXPECT_EQ(car.vel, Vec2{}) << c.wall.w << "x" << c.wall.h;
        EXPECT_EQ(car.impact, 300.0) << c.wall.w << "x" << c.wall.h;
    }
}

}  // namespace
