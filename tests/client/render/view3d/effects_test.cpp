/*
 * Tests the effects pass, which `update_effects` runs once a frame against the game view and the
 * own car. It turns wrecked and fallen cars, vanished mines and rockets, and picked-up crates into
 * particle bursts and camera shake. Between frames it keeps per-id caches of mines, rockets and
 * crates, and `burst_shown` marks for cars. The fixture reseeds the shared `effects_random()`
 * generator, so particle draws repeat run to run. `spawn_burst` and `spawn_sparkle` are also
 * checked alone, down to the generator state they leave.
 */
#include "client/render/view3d/effects.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "client/render/effects_random.h"
#include "client/render/view3d/entity_look.h"
#include "client/render/view3d/renderer3d.h"
#include "client/teams.h"
#include "sim/config.h"

namespace Client {
namespace {

using Particle = Renderer3D::Particle;

// Flattens a colour into four channels, so colours can be compared with EXPECT_EQ and kept in a
// std::set.
std::array<int, 4> rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

// An arena with one ramp, so that bursts on it start above the ground.
class EffectsPass : public ::testing::Test {
protected:
    void SetUp() override {
        // Every particle draws from this one shared generator, so reseeding it here makes each
        // test's bursts the same on every run.
        effects_random() = Pcg32(0x5eed);
        auto map = std::make_shared<Sim::Map>();
        map->width = 3000;
        map->height = 2000;
        // The ramp spans x 1000 to 1400 and rises 80, so x 1300 is three quarters up (height 60)
        // and x 1100 a quarter up (height 20); the expected floors below come from this.
        map->ramps.push_back({{1000, 1000, 400, 200}, 80, true, true});
        view.map = map;
        // The own car sits at (500, 500), and shake distances are measured from it: a mine at
        // (800, 500) is 300 away, one at (1300, 1100) is 1000 away.
        Sim::Car own(1, 0);
        own.pos = {500, 500};
        view.cars.set(1, own);
    }

    // Car 1 is passed as the own car, so its state decides whether blasts shake the view.
    void frame() { renderer.update_effects(view, view.car(1), config); }

    // Creates a car only when the id is new, so a later call with another team returns the
    // existing car unchanged.
    Sim::Car& car(int32_t id, int32_t team = 2) {
        if (!view.cars.contains(id)) view.cars.set(id, Sim::Car(id, team));
        return *view.car(id);
    }

    Sim::GameState view;
    Sim::Config config;
    Renderer3D renderer;
};

TEST_F(EffectsPass, AWreckedCarBurstsOncePerTimeOutOfPlay) {
    Sim::Car& wreck = car(7, 2);
    wreck.pos = {1200, 1100};  // on the ramp: the burst still starts at height 0
    wreck.respawn_in = 3;
    // Ten frames with `respawn_in` falling from 3 to 2.1, all out of play: the mark in
    // `burst_shown` must keep the burst to one.
    for (int i = 0; i < 10; ++i) {
        frame();
        wreck.respawn_in -= 0.1;
    }
    // One burst is 64 particles.
    ASSERT_EQ(renderer.particles.size(), 64u);
    const std::set<std::array<int, 4>> palette = {rgba(team_color(2)), rgba(BURST_RED),
                                                  rgba(BURST_GOLD), rgba(BURST_GRAY)};
    for (const Particle& p : renderer.particles) {
        EXPECT_EQ(p.pos, (Sim::Vec2{1200, 1100}));
        EXPECT_EQ(p.z, 0);
        EXPECT_EQ(p.floor, 0);
        EXPECT_EQ(p.age, 0);
        EXPECT_TRUE(palette.contains(rgba(p.color)));
    }

    // Back in play (respawn_in 0), the car's mark is cleared to false rather than removed, which
    // re-arms the next wreck.
    wreck.respawn_in = 0;
    frame();
    EXPECT_FALSE(*renderer.burst_shown.find(7));
    wreck.respawn_in = 3;
    frame();
    frame();
    // 64 from the first wreck plus 64 from the second.
    EXPECT_EQ(renderer.particles.size(), 128u) << "wrecked again after a respawn";
}

TEST_F(EffectsPass, AFallenCarBurstsDeepDownWhenItStopsShowing) {
    Sim::Car& fallen = car(8, 3);
    fallen.fell = true;
    // A falling car shows for a while; no burst until `respawn_in` drops below 2.01.
    for (double respawn_in : {5.0, 4.0, 2.5, 2.01}) {
        fallen.respawn_in = respawn_in;
        frame();
        EXPECT_TRUE(renderer.particles.empty()) << respawn_in;
    }
    fallen.respawn_in = 1.99;
    frame();
    ASSERT_EQ(renderer.particles.size(), 64u);
    // The burst starts deep below the ground at -3150, not at the car's ground height.
    EXPECT_EQ(renderer.particles[0].z, -3150);
    EXPECT_EQ(renderer.particles[0].floor, -3150);
    for (double respawn_in : {1.5, 0.5, 0.01}) {
        fallen.respawn_in = respawn_in;
        frame();
    }
    // Later frames of the same fall add nothing, because the mark is still set.
    EXPECT_EQ(renderer.particles.size(), 64u);

    // First seen already below the delay (after 2-D frames, say): it bursts at once.
    Sim::Car& late = car(9, 3);
    late.fell = true;
    late.respawn_in = 2.0;
    frame();
    EXPECT_EQ(renderer.particles.size(), 128u);

    // `fell` with the car in play: nothing, and the mark is cleared.
    renderer.burst_shown.set(10, true);
    Sim::Car& back = car(10, 1);
    back.fell = true;
    back.respawn_in = 0;
    frame();
    EXPECT_EQ(renderer.particles.size(), 128u);
    EXPECT_FALSE(*renderer.burst_shown.find(10));
}

TEST_F(EffectsPass, AVanishedMineBurstsWhereItWasFirstSeenAndShakes) {
    view.mines.push_back({50, 1, 7, {1300, 1100}, true});  // on the ramp, 3/4 up: height 60
    frame();
    // Mines are cached as first seen, so this later position is ignored.
    view.mines[0].pos = {400, 400};  // a later view moves it: the cache keeps the first place
    frame();
    EXPECT_TRUE(renderer.particles.empty());
    EXPECT_EQ(renderer.shake, 0);
    // An empty mine list means the mine vanished: its burst comes from the cache, and its cache
    // entry is dropped.
    view.mines.clear();
    frame();
    ASSERT_EQ(renderer.particles.size(), 64u);
    EXPECT_EQ(renderer.particles[0].pos, (Sim::Vec2{1300, 1100}));
    EXPECT_EQ(renderer.particles[0].floor, 60);
    EXPECT_TRUE(renderer.mine_cache.empty());
    // 1,000 from the own car: beyond the shake's range.
    EXPECT_EQ(renderer.shake, 0);

    view.mines.push_back({51, 0, 7, {800, 500}, false});
    frame();
    view.mines.clear();
    frame();
    // Shake falls off linearly: 300 away with range 700 and strength 0.6 gives (1 - 300/700) × 0.6
    // ≈ 0.343.
    EXPECT_FLOAT_EQ(renderer.shake, float((1 - 300.0 / 700) * 0.6));
}

TEST_F(EffectsPass, OnlyARocketThatExplodedBurstsAndShakes) {
    struct Case {
        double fade;
        bool burst;
    };
    // Fades up to 0.35 count as an explosion; from 0.36 the rocket is taken to have faded out
    // without one.
    const Case cases[] = {{0, true}, {0.35, true}, {0.36, false}, {1, false}};
    int32_t id = 100;
    for (const Case& c : cases) {
        renderer.particles.clear();
        renderer.shake = 0;
        view.rockets.push_back({id++, 1, 7, {500, 600}, {1400, 0}, 0});
        frame();
        // The rocket cache is updated every frame, so the fade and position at the last frame seen
        // decide the outcome.
        view.rockets[0].fade = c.fade;  // its fade as last seen counts
        view.rockets[0].pos = {560, 500};
        frame();
        view.rockets.clear();
        frame();
        EXPECT_EQ(renderer.particles.size(), c.burst ? 64u : 0u) << c.fade;
        EXPECT_EQ(renderer.shake > 0, c.burst) << c.fade;
        if (c.burst) {
            EXPECT_EQ(renderer.particles[0].pos, (Sim::Vec2{560, 500})) << "last seen place";
            // Last seen at (560, 500), 60 from the own car; with range 130 and strength 0.9 this
            // is (1 - 60/130) × 0.9 ≈ 0.485.
            EXPECT_FLOAT_EQ(renderer.shake, float((1 - 60.0 / 130) * 0.9));
        }
        EXPECT_TRUE(renderer.rocket_cache.empty());
    }
}

TEST_F(EffectsPass, BlastsShakeOnlyAnOwnCarInPlay) {
    view.rockets.push_back({5, 1, 7, {500, 520}, {1400, 0}, 0});
    frame();
    view.rockets.clear();
    // The own car is now wrecked, so it bursts too, but an own car out of play takes no shake.
    view.car(1)->respawn_in = 2;
    frame();
    EXPECT_EQ(renderer.particles.size(), 128u) << "the own wreck and the rocket";
    EXPECT_EQ(renderer.shake, 0);

    view.rockets.push_back({6, 1, 7, {500, 520}, {1400, 0}, 0});
    // With no own car, the pass still runs but nothing can shake.
    renderer.update_effects(view, nullptr, config);
    view.rockets.clear();
    renderer.update_effects(view, nullptr, config);
    EXPECT_EQ(renderer.shake, 0) << "no own car";
}

TEST_F(EffectsPass, APickedUpCrateSparkles) {
    struct Case {
        double drop_height, age;
        bool sparkle;
    };
    const Case cases[] = {
        {1.0, 61.99, true}, {0, 10, true}, {1.0, 62.0, false}, {1.5, 10, false}, {0, 62.5, false},
    };
    int32_t id = 200;
    for (const Case& c : cases) {
        renderer.particles.clear();
        view.crates.push_back({id++, Sim::CrateItem::Health, {1100, 1100}, 50, 0});
        frame();
        view.crates[0].drop_height = c.drop_height;
        view.crates[0].age = c.age;
        frame();
        view.crates.clear();
        frame();
        ASSERT_EQ(renderer.particles.size(), c.sparkle ? 16u : 0u) << c.drop_height << " " << c.age;
        EXPECT_TRUE(renderer.crate_cache.empty());
        for (const Particle& p : renderer.particles) {
            // A health crate's sparkle colour.
            EXPECT_EQ(rgba(p.color), rgba({90, 210, 110, 255}));
            // The crate at x 1100 is a quarter up the ramp: 80 / 4 = 20.
            EXPECT_EQ(p.floor, 20) << "the ramp's height under it";
            EXPECT_EQ(p.z, 20);
            EXPECT_GE(p.vz, 220);
            EXPECT_LE(p.vz, 430);
            EXPECT_GE(p.life, 0.4);
            EXPECT_LE(p.life, 0.8);
        }
    }
}

TEST_F(EffectsPass, TheCachesFollowTheirRules) {
    view.mines.push_back({1, 0, 7, {10, 10}, false});
    // Rockets and crates are recorded on their first frame too, so the second frame tests updating
    // rather than inserting.
    view.rockets.push_back({1, 3, 7, {20, 20}, {1, 0}, 0.1});
    view.crates.push_back({1, Sim::CrateItem::Nitro, {30, 30}, 100, 0});
    frame();
    view.mines[0].pos = {11, 11};
    view.rockets[0].pos = {21, 21};
    view.rockets[0].fade = 0.2;
    view.crates[0].drop_height = 74;
    frame();
    // Mine entries keep their first position, while rocket and crate entries take the latest
    // values.
    EXPECT_EQ(renderer.mine_cache.find(1)->pos, (Sim::Vec2{10, 10})) << "as first seen";
    EXPECT_EQ(rgba(renderer.mine_cache.find(1)->color), rgba(team_color(0)));
    EXPECT_EQ(renderer.rocket_cache.find(1)->pos, (Sim::Vec2{21, 21})) << "as last seen";
    EXPECT_EQ(renderer.rocket_cache.find(1)->fade, 0.2);
    EXPECT_EQ(rgba(renderer.rocket_cache.find(1)->color), rgba(team_color(3)));
    EXPECT_EQ(renderer.crate_cache.find(1)->drop_height, 74);
    EXPECT_EQ(rgba(renderer.crate_cache.find(1)->color), rgba({95, 190, 240, 255}));

    // A new round forgets them, with the particles and the intro; marks and suspensions stay.
    renderer.intro_start = 12.5;
    renderer.burst_shown.set(3, true);
    renderer.suspensions.set(3, {});
    renderer.spawn_burst(0, 0, {1, 2, 3, 255}, 0);
    // `new_round` clears the caches, particles and intro time, but keeps the per-car marks and
    // suspensions.
    renderer.new_round();
    EXPECT_FALSE(renderer.intro_start);
    EXPECT_TRUE(renderer.mine_cache.empty());
    EXPECT_TRUE(renderer.rocket_cache.empty());
    EXPECT_TRUE(renderer.crate_cache.empty());
    EXPECT_TRUE(renderer.particles.empty());
    EXPECT_TRUE(renderer.burst_shown.contains(3));
    EXPECT_TRUE(renderer.suspensions.contains(3));
}

TEST(Burst, SixtyFourParticlesThrownUpFromOnePoint) {
    effects_random() = Pcg32(42);
    Renderer3D renderer;
    renderer.spawn_burst(300, 400, {1, 2, 3, 255}, -20);
    ASSERT_EQ(renderer.particles.size(), 64u);
    int own_colour = 0;
    for (const Particle& p : renderer.particles) {
        // Speed is measured in the ground plane only; the vertical throw is checked separately
        // through `vz`.
        const double speed = std::sqrt(p.vel.x * p.vel.x + p.vel.y * p.vel.y);
        EXPECT_GE(speed, 60 - 1e-9);
        EXPECT_LE(speed, 340 + 1e-9);
        EXPECT_GE(p.vz, 150);
        EXPECT_LE(p.vz, 400);
        EXPECT_GE(p.life, 0.8);
        EXPECT_LE(p.life, 8);
        EXPECT_GE(p.size, 3);
        EXPECT_LE(p.size, 7);
        EXPECT_EQ(p.z, -20);
        EXPECT_EQ(p.floor, -20);
        EXPECT_EQ(p.pos, (Sim::Vec2{300, 400}));
        // Counts particles in the burst's own colour, whose red channel of 1 no palette entry
        // shares.
        own_colour += p.color.r == 1;
    }
    // Two of the five palette entries are the burst's own colour.
    EXPECT_GT(own_colour, 10);
    // Two of five entries give an expected 25.6 of 64; the bounds leave wide room for chance.
    EXPECT_LT(own_colour, 45);
    // Six numbers a particle (five uniform draws of two outputs, one below 5).
    EXPECT_NE(effects_random().state(), Pcg32(42).state());
}

// Both kinds of particles from one known generator state, against values worked out from the
// generator's definition by tests/client/render/pcg32_reference.py: the first particle's every
// number, each particle's palette entry, and the state after, which counts the draws.
TEST(Burst, SeededBurstsAndSparklesDrawTheirNumbersInOrder) {
    constexpr uint64_t SEED = 0x853c49e6748fea9b;
    constexpr Color OWN{102, 191, 255, 255};
    constexpr Color CRATE{235, 205, 70, 255};
    struct Case {
        const char* name;
        void (*spawn)(Renderer3D&);
        size_t count;
        Sim::Vec2 vel;
        double vz, life, size;
        Color colour;
        uint64_t state_after;
        // c for the burst's own colour, R red, G gold, Y grey; empty for a sparkle.
        const char* palette;
    };
    // Each case pins the first particle's numbers, the generator state after the spawn, and one
    // palette letter per particle.
    const Case cases[] = {
        {"burst", [](Renderer3D& r) { r.spawn_burst(300, 400, OWN, -20); }, 64,
         {-180.9472065413989, 139.53317430027937}, 175.42619418582984, 2.951095333492588,
         6.189813611423496, OWN, 0xb61f28fb69a7f1db,
         "cGcYRRYcGYGccGYYcGRYcGcGYccGcRRccYccccYRcYGGGccYYGYRcRGYYccRRccR"},
        {"sparkle", [](Renderer3D& r) { r.spawn_sparkle({300, 400}, CRATE, -20); }, 16,
         {-76.17717512915277, 58.7422334843678}, 241.35800311609705, 0.5195052963051437,
         3.993633507139685, CRATE, 0xd671dc87bf467cfb, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects_random() = Pcg32(SEED);
        Renderer3D renderer;
        c.spawn(renderer);
        ASSERT_EQ(renderer.particles.size(), c.count);
        const Particle& first = renderer.particles[0];
        EXPECT_NEAR(first.vel.x, c.vel.x, 1e-9);
        EXPECT_NEAR(first.vel.y, c.vel.y, 1e-9);
        EXPECT_NEAR(first.vz, c.vz, 1e-9);
        EXPECT_NEAR(first.life, c.life, 1e-12);
        EXPECT_NEAR(first.size, c.size, 1e-12);
        EXPECT_EQ(rgba(first.color), rgba(c.colour));
        EXPECT_EQ(first.pos, (Sim::Vec2{300, 400}));
        EXPECT_EQ(first.z, -20);
        EXPECT_EQ(first.floor, -20);
        EXPECT_EQ(first.age, 0);
        // The state after the spawn shows that the number of draws, and their order, matches.
        EXPECT_EQ(effects_random().state(), c.state_after);

        std::string palette;
        for (const Particle& p : renderer.particles) {
            if (rgba(p.color) == rgba({230, 41, 55, 255})) palette += 'R';
            else if (rgba(p.color) == rgba({255, 203, 0, 255})) palette += 'G';
            else if (rgba(p.color) == rgba({130, 130, 130, 255})) palette += 'Y';
            else if (rgba(p.color) == rgba(c.colour)) palette += 'c';
            else palette += '?';
        }
        // An empty palette string stands for a sparkle, where every particle takes the crate's
        // colour.
        EXPECT_EQ(palette, *c.palette ? std::string(c.palette) : std::string(c.count, 'c'));
    }
}

}  // namespace
}  // namespace Client
