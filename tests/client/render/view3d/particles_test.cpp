#include "client/render/view3d/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/render/view3d/renderer3d.h"
#include "sim/game_state.h"

namespace Client {
namespace {

using Particle = Renderer3D::Particle;

Particle resting_at(Sim::Vec2 pos) {
    Particle p;
    p.pos = pos;
    p.life = 5;
    p.size = 4;
    return p;
}

// One particle stepped by dt over `map`.
Particle stepped(Particle particle, const Sim::Map& map, double dt) {
    Renderer3D renderer;
    renderer.particles.push_back(particle);
    renderer.step_particles(map, dt);
    EXPECT_EQ(renderer.particles.size(), 1u);
    return renderer.particles.empty() ? Particle{} : renderer.particles[0];
}

TEST(Particles, BouncesOnTheFloorStopBelowTheRestSpeed) {
    struct Case {
        double vz, after;
    };
    const Case cases[] = {{-40, 0}, {-60, 30}, {-59.9, 0}, {-100, 50}, {0, 0}};
    for (const Case& c : cases) {
        Particle p = resting_at({0, 0});
        p.z = p.floor = -25;
        p.vz = c.vz;
        const Particle after = stepped(p, Sim::Map{}, 0);
        EXPECT_EQ(after.z, -25) << c.vz;
        EXPECT_DOUBLE_EQ(after.vz, c.after) << c.vz;
    }

    // In flight: gravity first, then the move; through the floor it lands on it.
    Particle p = resting_at({0, 0});
    p.z = 100;
    p.vz = 50;
    Particle after = stepped(p, Sim::Map{}, 0.1);
    EXPECT_DOUBLE_EQ(after.vz, 50 - 80);
    EXPECT_DOUBLE_EQ(after.z, 100 - 3);
    p.z = 1;
    p.vz = -200;
    after = stepped(p, Sim::Map{}, 0.1);
    EXPECT_EQ(after.z, 0);
    EXPECT_DOUBLE_EQ(after.vz, 140);
}

TEST(Particles, FlyThenSlowDownAndAgeOut) {
    Particle p = resting_at({10, 20});
    p.vel = {100, -50};
    p.z = 500;
    const Particle after = stepped(p, Sim::Map{}, 0.5);
    EXPECT_DOUBLE_EQ(after.pos.x, 60) << "moved by the velocity before damping";
    EXPECT_DOUBLE_EQ(after.pos.y, -5);
    EXPECT_DOUBLE_EQ(after.vel.x, 100 * std::exp(-0.8));
    EXPECT_DOUBLE_EQ(after.vel.y, -50 * std::exp(-0.8));
    EXPECT_DOUBLE_EQ(after.age, 0.5);

    // Removed at age >= life; the others keep their order.
    Renderer3D renderer;
    for (double life : {1.0, 0.3, 2.0, 0.5, 3.0}) {
        Particle q = resting_at({0, 0});
        q.life = life;
        renderer.particles.push_back(q);
    }
    renderer.step_particles(Sim::Map{}, 0.5);
    ASSERT_EQ(renderer.particles.size(), 3u);
    EXPECT_EQ(renderer.particles[0].life, 1.0);
    EXPECT_EQ(renderer.particles[1].life, 2.0);
    EXPECT_EQ(renderer.particles[2].life, 3.0);

    renderer.particles.clear();
    renderer.step_particles(Sim::Map{}, 0.5);
    EXPECT_TRUE(renderer.particles.empty());
}

TEST(Particles, ArePushedOutOfWallsThroughTheNearestSide) {
    Sim::Map map;
    map.walls.push_back({100, 100, 200, 200});
    struct Case {
        Sim::Vec2 at;
        Sim::Vec2 pos, vel;
    };
    const Sim::Vec2 vel{50, -20};
    const Case cases[] = {
        {{110, 180}, {100, 180}, {-30, -20}},  // 10 from the left side
        {{290, 180}, {300, 180}, {30, -20}},   // right
        {{180, 105}, {180, 100}, {50, -12}},   // top
        {{180, 299}, {180, 300}, {50, 12}},    // bottom
        {{200, 200}, {100, 200}, {-30, -20}},  // all four equal: left first
        {{200, 150}, {200, 100}, {50, -12}},   // left and right tie, top nearer
        {{110, 110}, {100, 110}, {-30, -20}},  // left and top tie: left
        {{100, 180}, {100, 180}, {50, -20}},   // on the edge is not inside
        {{90, 180}, {90, 180}, {50, -20}},
    };
    for (const Case& c : cases) {
        Particle p = resting_at(c.at);
        p.vel = vel;
        const Particle after = stepped(p, map, 0);
        EXPECT_EQ(after.pos, c.pos) << c.at.x << "," << c.at.y;
        EXPECT_EQ(after.vel, c.vel) << c.at.x << "," << c.at.y;
    }

    // Every wall judges the position of the move, not one an earlier wall pushed out: here
    // the first wall puts the particle on its left side at x = 100, inside the second wall,
    // which then pushes through its bottom from the original point (x stays 150).
    map.walls.push_back({50, 100, 200, 90});
    Particle p = resting_at({150, 180});
    p.vel = vel;
    const Particle after = stepped(p, map, 0);
    EXPECT_EQ(after.pos, (Sim::Vec2{150, 190}));
    EXPECT_EQ(after.vel, (Sim::Vec2{-30, 12}));
}

}  // namespace
}  // namespace Client
