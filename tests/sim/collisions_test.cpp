#include "sim/collisions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/hashes.h"
#include "sim_fixture.h"

namespace {

using Sim::Vec2;
using SimTest::PhaseEnv;

constexpr double kHalfPi = 1.5707963267948966;

double distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(ClosestBetweenSegments, NearestPointsOfTheTwoCapsuleSegments) {
    struct Case {
        const char* name;
        Vec2 pos_a;
        double heading_a;
        Vec2 pos_b;
        double heading_b;
        double expected_distance;
    };
    const Case cases[] = {
        {"parallel, side by side", {0.0, 0.0}, 0.0, {10.0, 50.0}, 0.0, 50.0},
        {"in line, front to front", {0.0, 0.0}, 0.0, {100.0, 0.0}, M_PI, 66.0},
        {"T: front against the middle", {0.0, 0.0}, 0.0, {60.0, 0.0}, kHalfPi, 43.0},
        {"crossing", {0.0, 0.0}, 0.0, {0.0, 0.0}, kHalfPi, 0.0},
        {"end beside an end", {0.0, 0.0}, 0.0, {34.0 + 30.0, 40.0}, 0.0, 50.0},
    };
    auto state = SimTest::make_state();
    for (const Case& c : cases) {
        const Sim::Car& a = SimTest::add_car(state, 1, 0, c.pos_a, c.heading_a);
        const Sim::Car& b = SimTest::add_car(state, 2, 0, c.pos_b, c.heading_b);
        const Sim::SegmentPoints pts = Sim::closest_between_segments(a, b, 17.0);
        EXPECT_NEAR(distance(pts.on_first, pts.on_second), c.expected_distance, 1e-9) << c.name;
        EXPECT_LE(distance(pts.on_first, a.pos), 17.0 + 1e-9) << c.name;
        EXPECT_LE(distance(pts.on_second, b.pos), 17.0 + 1e-9) << c.name;
    }
}

TEST(ClosestBetweenSegments, CirclesAndPointsUseTheCentres) {
    auto state = SimTest::make_state();
    const Sim::Car& a = SimTest::add_car(state, 1, 0, {0.0, 0.0}, 0.3);
    const Sim::Car& b = SimTest::add_car(state, 2, 0, {40.0, 30.0}, 1.2);
    const Sim::SegmentPoints circles = Sim::closest_between_segments(a, b, 0.0);
    EXPECT_EQ(circles.on_first, a.pos);
    EXPECT_EQ(circles.on_second, b.pos);
}

// Car 1 at (500, 500) facing +x; car 2 across its path facing +y, 58 beyond car 1's front point.
struct Flank {
    Sim::GameState state = SimTest::make_state();
    Sim::Car* rammer;
    Sim::Car* victim;

    explicit Flank(double speed, double victim_y = 500.0, double victim_x = 575.0) {
        rammer = &SimTest::add_car(state, 1, 0, {500.0, 500.0}, 0.0, {speed, 0.0});
        victim = &SimTest::add_car(state, 2, 1, {victim_x, victim_y}, kHalfPi);
    }
};

TEST(Collisions, RamAt300Leaves45And255AndHurtsOnlyTheVictim) {
    Flank f(300.0);
    const PhaseEnv env;
    Sim::collide_cars(f.state, env.ctx);
    EXPECT_NEAR(f.rammer->vel.x, 45.0, 1e-9);
    EXPECT_NEAR(f.victim->vel.x, 255.0, 1e-9);
    EXPECT_NEAR(f.victim->vel.y, 0.0, 1e-9);
    EXPECT_EQ(f.victim->impact, 300.0);
    EXPECT_EQ(f.victim->health, 440.0);
    EXPECT_EQ(f.victim->last_hit_by, 1);
    EXPECT_EQ(f.rammer->impact, 300.0);
    EXPECT_EQ(f.rammer->health, 500.0);
    EXPECT_FALSE(f.rammer->last_hit_by.has_value());
    // The push-apart passes take the 4 of overlap out, half each.
    EXPECT_NEAR(f.rammer->pos.x, 498.0, 1e-9);
    EXPECT_NEAR(f.victim->pos.x, 577.0, 1e-9);
}

TEST(Collisions, ProtectedVictimKeepsItsHealthButRecordsTheImpact) {
    Flank f(300.0);
    f.victim->protect = 1.0;
    const PhaseEnv env;
    Sim::collide_cars(f.state, env.ctx);
    EXPECT_EQ(f.victim->impact, 300.0);
    EXPECT_EQ(f.victim->health, 500.0);
    EXPECT_NEAR(f.victim->vel.x, 255.0, 1e-9);
}

TEST(Collisions, OffCentreImpulseSpinsTheCarScaledByTheHash) {
    Flank f(300.0, 510.0);  // hit 10 ahead of the victim's centre along its axis
    const PhaseEnv env({}, 100);
    Sim::collide_cars(f.state, env.ctx);
    const double q = Sim::hash_to_unit(Sim::collision_hash(100, 1, 2)) * 0.3 + 1.0;
    EXPECT_NEAR(q, 1.0783, 1e-12);
    // torque = (P2.x - pos.x) J.y - (P2.y - pos.y) J.x with P2 10 behind the centre
    EXPECT_NEAR(f.victim->avel, (10.0 * 255.0) * 0.0035 * q, 1e-9);
    EXPECT_NEAR(f.rammer->avel, 0.0, 1e-9);
}

// The rammer's front point meets the victim's upper end off the rammer's axis: n = (53, 23) / |.|,
// so the impulse has a sideways part and both cars spin, in opposite senses, by fixed amounts.
TEST(Collisions, RammerHitOffItsAxisSpinsAgainstTheVictim) {
    Sim::GameState state = SimTest::make_state();
    Sim::Car& rammer = SimTest::add_car(state, 1, 0, {500.0, 500.0}, 0.0, {300.0, 0.0});
    Sim::Car& victim = SimTest::add_car(state, 2, 1, {570.0, 540.0}, kHalfPi);
    const PhaseEnv env({}, 100);  // hash factor 1.0783
    Sim::collide_cars(state, env.ctx);
    EXPECT_EQ(victim.health, 440.0);  // car 1 rammed
    EXPECT_NEAR(rammer.vel.x, 85.4119233073697, 1e-9);
    EXPECT_NEAR(rammer.vel.y, -93.12312762133013, 1e-9);
    EXPECT_NEAR(rammer.avel, -5.974672776587777, 1e-9);
    EXPECT_NEAR(victim.avel, 13.767724224310964, 1e-9);
}

TEST(Collisions, HeadOnAt200And100HurtsBothBy40) {
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {500.0, 500.0}, 0.0, {200.0, 0.0});
    SimTest::add_car(state, 2, 1, {594.0, 500.0}, M_PI, {-100.0, 0.0});
    const PhaseEnv env;
    Sim::collide_cars(state, env.ctx);
    const Sim::Car& a = *state.car(1);
    const Sim::Car& b = *state.car(2);
    EXPECT_EQ(a.impact, 200.0);
    EXPECT_EQ(b.impact, 200.0);
    EXPECT_EQ(a.health, 460.0);
    EXPECT_EQ(b.health, 460.0);
    EXPECT_EQ(a.last_hit_by, 2);
    EXPECT_EQ(b.last_hit_by, 1);
    // Equal masses, restitution 0.7: the closing speed 300 comes back as 210.
    EXPECT_NEAR(b.vel.x - a.vel.x, 210.0, 1e-9);
    EXPECT_NEAR(a.vel.x + b.vel.x, 100.0, 1e-9);
}

// Both cars face +x, the second 60 to the side: both facings are 0, a tie.
struct SideBySide {
    Sim::GameState state = SimTest::make_state();
    SideBySide(Vec2 vel_first, Vec2 vel_second) {
        SimTest::add_car(state, 1, 0, {500.0, 500.0}, 0.0, vel_first);
        SimTest::add_car(state, 2, 1, {500.0, 560.0}, 0.0, vel_second);
    }
};

TEST(Collisions, EqualFacingMakesTheEarlierCarTheRammer) {
    {
        SideBySide s({0.0, 100.0}, {});  // the earlier car slides into the other
        const PhaseEnv env;
        Sim::collide_cars(s.state, env.ctx);
        EXPECT_EQ(s.state.car(2)->health, 480.0);
        EXPECT_EQ(s.state.car(2)->last_hit_by, 1);
        EXPECT_EQ(s.state.car(1)->impact, 100.0);
    }
    {
        SideBySide s({}, {0.0, -100.0});  // the later car slides in, but the earlier one rams
        const PhaseEnv env;
        Sim::collide_cars(s.state, env.ctx);
        EXPECT_EQ(s.state.car(1)->health, 500.0);  // the rammer's own speed is 0
        EXPECT_EQ(s.state.car(2)->health, 500.0);
        EXPECT_EQ(s.state.car(1)->impact, 0.0);
        EXPECT_EQ(s.state.car(2)->impact, 0.0);
        EXPECT_NEAR(s.state.car(1)->vel.y, -85.0, 1e-9);  // the impulse still applies
    }
}

TEST(Collisions, SlowRammerExchangesImpulseWithoutImpact) {
    // Only 61.5 apart so that the contact is still new at this speed.
    Flank f(20.0, 500.0, 517.0 + 61.5);
    const PhaseEnv env;
    Sim::collide_cars(f.state, env.ctx);
    EXPECT_NEAR(f.rammer->vel.x, 3.0, 1e-9);
    EXPECT_NEAR(f.victim->vel.x, 17.0, 1e-9);
    EXPECT_EQ(f.rammer->impact, 0.0);
    EXPECT_EQ(f.victim->impact, 0.0);
    EXPECT_EQ(f.victim->health, 500.0);
}

TEST(Collisions, OldOverlapsAndSeparatingCarsOnlyGetPushedApart) {
    struct Case {
        const char* name;
        double victim_x;
        Vec2 rammer_vel;
    };
    const Case cases[] = {
        {"overlapped a tick ago", 560.0, {300.0, 0.0}},
        {"moving apart", 575.0, {-30.0, 900.0}},
    };
    for (const Case& c : cases) {
        auto state = SimTest::make_state();
        SimTest::add_car(state, 1, 0, {500.0, 500.0}, 0.0, c.rammer_vel);
        SimTest::add_car(state, 2, 1, {c.victim_x, 500.0}, kHalfPi);
        const PhaseEnv env;
        Sim::collide_cars(state, env.ctx);
        const Sim::Car& a = *state.car(1);
        const Sim::Car& b = *state.car(2);
        EXPECT_EQ(a.vel, c.rammer_vel) << c.name;
        EXPECT_EQ(b.vel, (Vec2{0.0, 0.0})) << c.name;
        EXPECT_EQ(a.impact + b.impact, 0.0) << c.name;
        EXPECT_EQ(b.health, 500.0) << c.name;
        EXPECT_EQ(a.avel + b.avel, 0.0) << c.name;
        const Sim::SegmentPoints pts = Sim::closest_between_segments(a, b, 17.0);
        EXPECT_NEAR(distance(pts.on_first, pts.on_second), 62.0, 1e-6) << c.name;
    }
}

TEST(Collisions, CarsOnTheSameSpotSeparateAlongX) {
    // Facing +y, so that once pushed 31 apart each they stand side by side, just touching.
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {500.0, 500.0}, kHalfPi, {100.0, 0.0});
    SimTest::add_car(state, 2, 1, {500.0, 500.0}, kHalfPi, {});
    const PhaseEnv env;
    Sim::collide_cars(state, env.ctx);
    EXPECT_EQ(state.car(1)->pos, (Vec2{469.0, 500.0}));
    EXPECT_EQ(state.car(2)->pos, (Vec2{531.0, 500.0}));
    EXPECT_EQ(state.car(1)->vel, (Vec2{100.0, 0.0}));  // no impulse
    EXPECT_EQ(state.car(2)->health, 500.0);
}

TEST(Collisions, HeightDifferenceOfTheContactHeightPassesThrough) {
    for (const double dz : {40.0, 39.5}) {
        Flank f(300.0);
        f.victim->z = dz;
        const PhaseEnv env;
        Sim::collide_cars(f.state, env.ctx);
        const bool touched = dz < 40.0;
        EXPECT_EQ(f.victim->health, touched ? 440.0 : 500.0) << dz;
        EXPECT_EQ(f.rammer->vel.x == 300.0, !touched) << dz;
        EXPECT_EQ(f.victim->pos.x == 575.0, !touched) << dz;
    }
}

TEST(Collisions, CarsOutOfPlayTakeNoPart) {
    Flank f(300.0);
    f.victim->respawn_in = 1.0;
    const PhaseEnv env;
    Sim::collide_cars(f.state, env.ctx);
    EXPECT_EQ(f.rammer->vel.x, 300.0);
    EXPECT_EQ(f.victim->pos.x, 575.0);
}

TEST(Collisions, LaterPairsSeeTheEarlierPairsPushes) {
    // Three circles in a row, each overlapping the next by 22. Pushing pair (1, 2) first moves
    // car 2 into car 3 further, so the (2, 3) push of the first pass is larger than 11.
    Sim::Config cfg;
    cfg.car_length = 62.0;
    auto state = SimTest::make_state();
    SimTest::add_car(state, 1, 0, {500.0, 500.0});
    SimTest::add_car(state, 2, 0, {540.0, 500.0});
    SimTest::add_car(state, 3, 0, {580.0, 500.0});
    const PhaseEnv env({}, 0, cfg);
    Sim::collide_cars(state, env.ctx);
    // Pass 1: (1,2) push 11 -> 489, 551; (1,3) apart; (2,3) d 29, push 16.5 -> 534.5, 596.5.
    // Pass 2: (1,2) d 45.5, push 8.25 -> 480.75, 542.75; (2,3) d 53.75, push 4.125 -> 538.625, 600.625.
    // Pass 3: (1,2) d 57.875, push 2.0625 -> 478.6875, 540.6875; (2,3) d 59.9375, push 1.03125.
    EXPECT_EQ(state.car(1)->pos.x, 478.6875);
    EXPECT_EQ(state.car(2)->pos.x, 540.6875 - 1.03125);
    EXPECT_EQ(state.car(3)->pos.x, 600.625 + 1.03125);
}

}  // namespace
